#pragma once

#include "platform/terminal.h"

namespace fchron {

// The standard streams as the POSIX host reports them.
class PosixTerminal : public Terminal {
  public:
    explicit PosixTerminal(int inputDescriptor = 0, int outputDescriptor = 1)
        : input_(inputDescriptor), output_(outputDescriptor) {}

    bool standardInputIsTerminal() override;
    bool standardOutputIsTerminal() override;
    std::optional<TerminalSize> size() override;

  private:
    int input_;
    int output_;
};

}  // namespace fchron
