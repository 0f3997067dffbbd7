/*
 * Answers size and terminal queries on two descriptors and forwards ownership of the screen to the
 * process-wide TerminalSignals, with taken_ letting only the object that took the terminal over
 * prepare bytes, read changes or hand back.
 */
#include "platform/posix_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/posix_terminal_signals.h"

namespace fchron {

PosixTerminal::~PosixTerminal() {
    if (taken_) {
        // The bytes go first, since handBack empties them and gives up ownership.
        TerminalSignals::writeHandBack();
        handBack();
    }
}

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

void PosixTerminal::takeOver() {
    // When another object owns the terminal, taken_ stays false, so this one's destructor leaves
    // that ownership alone.
    if (taken_ || TerminalSignals::ownsTerminal()) {
        return;
    }
    TerminalSignals::takeOver(output_);
    taken_ = true;
}

void PosixTerminal::prepareHandBack(std::string_view bytes) {
    if (taken_) {
        TerminalSignals::prepareHandBack(bytes);
    }
}

void PosixTerminal::prepareRetake(std::string_view bytes) {
    if (taken_) {
        TerminalSignals::prepareRetake(bytes);
    }
}

void PosixTerminal::handBack() {
    if (taken_) {
        TerminalSignals::handBack();
        taken_ = false;
    }
}

TerminalChanges PosixTerminal::changes() {
    if (!taken_) {
        return {};
    }
    // Reading clears the flags; several resizes since the last call come back as one.
    return TerminalSignals::takeChanges();
}

}  // namespace fchron
