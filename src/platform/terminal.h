#pragma once

#include <optional>

namespace fchron {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
};

// What the host tells about the standard streams and the terminal behind them.
class Terminal {
  public:
    virtual ~Terminal() = default;
    virtual bool standardInputIsTerminal() = 0;
    virtual bool standardOutputIsTerminal() = 0;
    // The size of the terminal on standard output, when it can be read.
    virtual std::optional<TerminalSize> size() = 0;
};

}  // namespace fchron
