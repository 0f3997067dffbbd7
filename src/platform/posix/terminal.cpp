/*
 * Answers questions about the two stream descriptors directly and passes the drawing side to the
 * process-wide posix::TerminalEndings. taken_ records that this object did the takeover; while it
 * is false, preparing, handing back and asking for changes have no effect.
 */
#include "platform/posix/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/posix/terminal_endings.h"

namespace fchron {

PosixTerminal::~PosixTerminal() {
    if (taken_) {
        // The bytes go out first, because handBack clears them.
        posix::TerminalEndings::writeHandBack();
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
    // With another owner present taken_ stays false, so this object can neither replace the
    // owner's prepared bytes nor end its ownership.
    if (taken_ || posix::TerminalEndings::ownsTerminal()) {
        return;
    }
    posix::TerminalEndings::takeOver(output_);
    taken_ = true;
}

void PosixTerminal::prepareHandBack(std::string_view bytes) {
    if (taken_) {
        posix::TerminalEndings::prepareHandBack(bytes);
    }
}

void PosixTerminal::prepareRetake(std::string_view bytes) {
    if (taken_) {
        posix::TerminalEndings::prepareRetake(bytes);
    }
}

void PosixTerminal::handBack() {
    if (taken_) {
        posix::TerminalEndings::handBack();
        taken_ = false;
    }
}

TerminalChanges PosixTerminal::changes() {
    if (!taken_) {
        return {};
    }
    return posix::TerminalEndings::takeChanges();
}

}  // namespace fchron
