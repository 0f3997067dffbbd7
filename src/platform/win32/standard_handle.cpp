/*
 * Maps stream numbers to the process's current Win32 handles and tells which handles are consoles.
 */
#include "platform/win32/standard_handle.h"

#include "platform/standard_streams.h"

namespace fchron {

HANDLE standardHandle(int stream) {
    switch (stream) {
        case standardInputStream:
            return ::GetStdHandle(STD_INPUT_HANDLE);
        case standardOutputStream:
            return ::GetStdHandle(STD_OUTPUT_HANDLE);
        case standardErrorStream:
            return ::GetStdHandle(STD_ERROR_HANDLE);
        default:
            return INVALID_HANDLE_VALUE;
    }
}

// Null, which GetStdHandle gives a process that has no such standard handle, is refused before
// GetConsoleMode is asked.
bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

}  // namespace fchron
