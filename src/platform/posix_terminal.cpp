#include "platform/posix_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace fchron {

bool PosixTerminal::standardInputIsTerminal() {
    return ::isatty(input_) == 1;
}

bool PosixTerminal::standardOutputIsTerminal() {
    return ::isatty(output_) == 1;
}

std::optional<TerminalSize> PosixTerminal::size() {
    winsize window{};
    // Some terminals (serial lines, some emulators at start) report a size of zero.
    if (::ioctl(output_, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) {
        return std::nullopt;
    }
    return TerminalSize{window.ws_col, window.ws_row};
}

}  // namespace fchron
