#pragma once

#include "platform/terminal.h"

namespace fchron {

// The standard streams for tests: a terminal of 80 x 25 on both unless set otherwise.
class FakeTerminal : public Terminal {
  public:
    bool inputIsTerminal = true;
    bool outputIsTerminal = true;
    std::optional<TerminalSize> terminalSize = TerminalSize{80, 25};

    bool standardInputIsTerminal() override { return inputIsTerminal; }
    bool standardOutputIsTerminal() override { return outputIsTerminal; }
    std::optional<TerminalSize> size() override { return terminalSize; }
};

}  // namespace fchron
