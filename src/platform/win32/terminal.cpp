/*
 * Tells whether the standard streams are consoles and how large the window is, and lends the
 * process's one console to one object at a time. The kept modes and hand-back bytes live
 * process-wide in TerminalEndings; taken_ marks the object that got them, and the others pass
 * nothing on. takeOver comes first, then prepareHandBack and changes, until handBack or the
 * destructor ends it.
 */
#include "platform/win32/terminal.h"

#include <windows.h>

#include "platform/win32/interrupt_ending.h"
#include "platform/win32/standard_handle.h"
#include "platform/win32/terminal_endings.h"

namespace fchron {

namespace {

// Two unknown sizes are the same; unknown against known is a change.
bool sameSize(const std::optional<TerminalSize>& a, const std::optional<TerminalSize>& b) {
    if (!a || !b) {
        return a.has_value() == b.has_value();
    }
    return a->columns == b->columns && a->rows == b->rows;
}

}  // namespace

Win32Terminal::Win32Terminal(int inputStream, int outputStream)
    : input_(inputStream), output_(outputStream) {
    win32::InterruptEnding::install();
}

Win32Terminal::~Win32Terminal() {
    // The bytes go out first: handBack forgets them and restores the modes their sequences need.
    if (taken_) {
        win32::TerminalEndings::writeHandBack();
        handBack();
    }
}

bool Win32Terminal::standardInputIsTerminal() {
    return isConsole(standardHandle(input_));
}

bool Win32Terminal::standardOutputIsTerminal() {
    return isConsole(standardHandle(output_));
}

std::optional<TerminalSize> Win32Terminal::size() {
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    if (!::GetConsoleScreenBufferInfo(standardHandle(output_), &screen)) {
        return std::nullopt;
    }
    // The window's edges are inclusive: Left 0 and Right 79 make 80 columns.
    const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
    const int rows = screen.srWindow.Bottom - screen.srWindow.Top + 1;
    if (columns <= 0 || rows <= 0) {
        return std::nullopt;
    }
    return TerminalSize{columns, rows};
}

void Win32Terminal::takeOver() {
    // With taken_ left false, this object's destructor cannot hand back a console that another one
    // holds.
    if (taken_ || win32::TerminalEndings::ownsTerminal()) {
        return;
    }
    win32::TerminalEndings::takeOver(standardHandle(input_), standardHandle(output_));
    taken_ = true;
    lastSize_ = size();
}

void Win32Terminal::prepareHandBack(std::string_view bytes) {
    if (taken_) {
        win32::TerminalEndings::prepareHandBack(bytes);
    }
}

void Win32Terminal::handBack() {
    if (taken_) {
        win32::TerminalEndings::handBack();
        taken_ = false;
    }
}

TerminalChanges Win32Terminal::changes() {
    if (!taken_) {
        return {};
    }
    const std::optional<TerminalSize> now = size();
    TerminalChanges changes;
    changes.resized = !sameSize(now, lastSize_);
    lastSize_ = now;
    return changes;
}

}  // namespace fchron
