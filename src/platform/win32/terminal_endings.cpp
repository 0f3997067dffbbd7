#include "platform/win32/terminal_endings.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "platform/win32/console_lock.h"
#include "platform/win32/interrupt_ending.h"
#include "platform/win32/whole_write.h"

namespace fchron {

namespace {

// What the handler needs, process-wide since a handler takes no argument of its own.
// Written and read only with the console-output lock held.
struct TakenConsole {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    bool haveInputMode = false;
    bool haveOutputMode = false;
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    // A few positioning and mode sequences.
    std::array<char, 256> handBackBytes{};
    std::size_t handBackSize = 0;
};

TakenConsole taken;
std::atomic<bool> owned{false};
bool handlerInstalled = false;  // the main line's own

// The console as a VT terminal: sequences are obeyed, and an LF only moves down (the
// screen puts the cursor in column 1 before one). A character written in the last
// column leaves the cursor there until the next one, as on a VT terminal, so the
// bottom row's last cell cannot scroll the screen even where the console ignores the
// switch that turns automatic margins off. Windows before 10 has no such mode.
constexpr DWORD terminalOutput = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
// Keys one by one, unechoed; Ctrl-C stays an ending, as the processed input has it.
constexpr DWORD lineAndEcho = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;

void takeModes() {
    taken.haveOutputMode = ::GetConsoleMode(taken.output, &taken.outputMode);
    if (taken.haveOutputMode) {
        const DWORD terminal = taken.outputMode | terminalOutput;
        if (!::SetConsoleMode(taken.output, terminal | DISABLE_NEWLINE_AUTO_RETURN)) {
            ::SetConsoleMode(taken.output, terminal);
        }
    }
    taken.haveInputMode = ::GetConsoleMode(taken.input, &taken.inputMode);
    if (taken.haveInputMode) {
        ::SetConsoleMode(taken.input, taken.inputMode & ~lineAndEcho);
    }
}

void restoreModes() {
    if (taken.haveOutputMode) {
        ::SetConsoleMode(taken.output, taken.outputMode);
        taken.haveOutputMode = false;
    }
    if (taken.haveInputMode) {
        ::SetConsoleMode(taken.input, taken.inputMode);
        taken.haveInputMode = false;
    }
}

std::string_view handBackBytes() {
    return {taken.handBackBytes.data(), taken.handBackSize};
}

// Returns FALSE: the next handler, and at last Windows' own, end the process.
BOOL WINAPI onConsoleEnding(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            break;
        default:
            return FALSE;
    }
    lockConsoleOutputForGood();
    if (owned.exchange(false)) {
        writeWhole(taken.output, handBackBytes());
        restoreModes();
    }
    return FALSE;
}

}  // namespace

namespace win32::TerminalEndings {

// The handler comes first: an ending that comes while the modes are being taken waits
// for the lock and then finds them to give back.
void takeOver(HANDLE input, HANDLE output) {
    if (owned.load()) {
        return;
    }
    InterruptEnding::install();
    handlerInstalled = ::SetConsoleCtrlHandler(onConsoleEnding, TRUE);
    const ConsoleOutputLock locked;
    taken.input = input;
    taken.output = output;
    taken.handBackSize = 0;
    takeModes();
    owned.store(true);
}

bool ownsTerminal() {
    return owned.load();
}

// Too much to prepare keeps the old bytes: the hand-back is a few sequences.
void prepareHandBack(std::string_view bytes) {
    if (bytes.size() > taken.handBackBytes.size()) {
        return;
    }
    const ConsoleOutputLock locked;
    if (!bytes.empty()) {
        std::memcpy(taken.handBackBytes.data(), bytes.data(), bytes.size());
    }
    taken.handBackSize = bytes.size();
}

void writeHandBack() {
    const ConsoleOutputLock locked;
    if (owned.load()) {
        writeWhole(taken.output, handBackBytes());
    }
}

// The handler is removed outside the lock: Windows may hold its own lock of the
// handlers while one of them waits for ours.
void handBack() {
    if (!owned.load()) {
        return;
    }
    {
        const ConsoleOutputLock locked;
        restoreModes();
        taken.handBackSize = 0;
        owned.store(false);
    }
    if (handlerInstalled) {
        ::SetConsoleCtrlHandler(onConsoleEnding, FALSE);
        handlerInstalled = false;
    }
}

}  // namespace win32::TerminalEndings

}  // namespace fchron
