/*
 * Tells a console from other character devices, such as NUL, by asking for its mode.
 */
#include "platform/win32_run_console.h"

#include <windows.h>

namespace fchron {

bool isRunsConsole(void* handle) {
    DWORD mode = 0;
    return ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace fchron
