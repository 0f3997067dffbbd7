/*
 * Tells a console from other character devices, such as NUL, by whether GetConsoleMode succeeds.
 */
#include "platform/win32/runs_terminal.h"

#include <windows.h>

namespace fchron {

bool isRunsTerminal(void* handle) {
    DWORD mode = 0;
    return ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace fchron
