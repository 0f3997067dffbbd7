#pragma once

#include <optional>
#include <string_view>

namespace fchron {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
};

// What has happened to the terminal since the run last asked.
struct TerminalChanges {
    bool resized = false;
    // The process was stopped and continued: what the terminal shows is unknown.
    bool continued = false;

    bool any() const { return resized || continued; }
    TerminalChanges& operator|=(const TerminalChanges& later) {
        resized = resized || later.resized;
        continued = continued || later.continued;
        return *this;
    }
};

// What the host tells about the standard streams and the terminal behind them.
class Terminal {
  public:
    virtual ~Terminal() = default;
    virtual bool standardInputIsTerminal() = 0;
    virtual bool standardOutputIsTerminal() = 0;
    // The size of the terminal on standard output, when it can be read.
    virtual std::optional<TerminalSize> size() = 0;

    // The run owns the terminal on standard output from takeOver() to handBack(): keys
    // typed are not echoed, and a signal that ends or stops the process first writes
    // the hand-back bytes and gives the terminal its modes back. When the process goes
    // on after a stop, the terminal is taken again and the retake bytes are written.
    // The bytes are the screen's business; they are prepared in advance because a
    // signal handler can only copy them out.
    virtual void takeOver() = 0;
    virtual void prepareHandBack(std::string_view bytes) = 0;
    virtual void prepareRetake(std::string_view bytes) = 0;
    virtual void handBack() = 0;
    // The changes since the last call.
    virtual TerminalChanges changes() = 0;
};

}  // namespace fchron
