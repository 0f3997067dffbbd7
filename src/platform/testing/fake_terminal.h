#pragma once

#include <string>

#include "platform/terminal.h"

namespace fchron {

// The standard streams for tests: a terminal of 80 x 25 on both unless set otherwise.
// It keeps what the run prepared for the signals, and delivers the changes a test
// sets in `pending` at the next call of changes().
class FakeTerminal : public Terminal {
  public:
    bool inputIsTerminal = true;
    bool outputIsTerminal = true;
    std::optional<TerminalSize> terminalSize = TerminalSize{80, 25};
    TerminalChanges pending;

    bool standardInputIsTerminal() override { return inputIsTerminal; }
    bool standardOutputIsTerminal() override { return outputIsTerminal; }
    std::optional<TerminalSize> size() override { return terminalSize; }

    void takeOver() override {
        ++takeOvers_;
        owned_ = true;
    }
    void prepareHandBack(std::string_view bytes) override { handBackBytes_ = bytes; }
    void prepareRetake(std::string_view bytes) override { retakeBytes_ = bytes; }
    void handBack() override {
        ++handBacks_;
        owned_ = false;
    }
    TerminalChanges changes() override {
        const TerminalChanges delivered = pending;
        pending = {};
        return delivered;
    }

    // A resize to `size`, noticed at the next frame.
    void resize(TerminalSize size) {
        terminalSize = size;
        pending.resized = true;
    }

    int takeOvers() const { return takeOvers_; }
    int handBacks() const { return handBacks_; }
    bool owned() const { return owned_; }
    // What a signal would write now.
    const std::string& handBackBytes() const { return handBackBytes_; }
    const std::string& retakeBytes() const { return retakeBytes_; }

  private:
    int takeOvers_ = 0;
    int handBacks_ = 0;
    bool owned_ = false;
    std::string handBackBytes_;
    std::string retakeBytes_;
};

}  // namespace fchron
