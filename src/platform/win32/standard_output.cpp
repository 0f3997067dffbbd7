#include "platform/win32/standard_output.h"

#include "platform/standard_streams.h"
#include "platform/win32/console_lock.h"
#include "platform/win32/error_text.h"
#include "platform/win32/standard_handle.h"
#include "platform/win32/whole_write.h"

namespace fchron {

// The handle is asked for at each write, as the descriptor's number stands on POSIX
// for whatever it is now. The lock keeps every write whole against the hand-back of a
// console control handler, and keeps it out once that has come.
void writeWithoutMemory(int stream, std::string_view bytes) {
    const ConsoleOutputLock locked;
    writeWhole(standardHandle(stream), bytes);
}

namespace {

// A console shows the colours and cursor moves of the sequences written to it only in its
// virtual-terminal mode, which it does not always start in (a classic console window
// does not): switched on for the write where it is off, and back after it. `mode` is
// the console's mode now.
DWORD writeToConsole(HANDLE console, DWORD mode, std::wstring_view text) {
    constexpr DWORD sequencesShown = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    const bool switched = (mode & sequencesShown) != sequencesShown &&
                          ::SetConsoleMode(console, mode | sequencesShown);
    const DWORD refusal = writeWholeToConsole(console, text);
    if (switched) {
        ::SetConsoleMode(console, mode);
    }
    return refusal;
}

}  // namespace

Win32StandardOutput::~Win32StandardOutput() {
    flush();
    if (consoleText_.holdsPart()) {
        const ConsoleOutputLock locked;
        const HANDLE console = standardHandle(stream_);
        DWORD mode = 0;
        if (::GetConsoleMode(console, &mode)) {
            writeToConsole(console, mode, consoleText_.finish());
        }
    }
}

// A write error drops the bytes refused: a closed pipe or a full disk must not
// end the run.
void Win32StandardOutput::writeOut(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    DWORD refusal = ERROR_SUCCESS;
    {
        const ConsoleOutputLock locked;
        const HANDLE handle = standardHandle(stream_);
        DWORD mode = 0;
        refusal = ::GetConsoleMode(handle, &mode)
                      ? writeToConsole(handle, mode, consoleText_.widen(bytes))
                      : writeWhole(handle, bytes);
    }
    if (refusal != ERROR_SUCCESS && refusedWith_ == 0) {
        refusedWith_ = refusal;
    }
}

std::string Win32StandardOutput::writeFailure() const {
    return refusedWith_ == 0 ? std::string() : win32ErrorText(refusedWith_);
}

}  // namespace fchron
