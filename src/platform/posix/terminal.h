#pragma once

#include "platform/terminal.h"

namespace fchron {

// The standard streams as the POSIX host reports them, and the terminal on standard
// output while the run draws on it (see posix::TerminalEndings).
class PosixTerminal : public Terminal {
  public:
    explicit PosixTerminal(int inputDescriptor = 0, int outputDescriptor = 1)
        : input_(inputDescriptor), output_(outputDescriptor) {}
    // A terminal still taken over is handed back as a signal would hand it back.
    ~PosixTerminal() override;
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    bool standardInputIsTerminal() override;
    bool standardOutputIsTerminal() override;
    std::optional<TerminalSize> size() override;

    void takeOver() override;
    void prepareHandBack(std::string_view bytes) override;
    void prepareRetake(std::string_view bytes) override;
    void handBack() override;
    TerminalChanges changes() override;

  private:
    int input_;
    int output_;
    bool taken_ = false;
};

}  // namespace fchron
