// Windows only: POSIX has its own in platform/posix/whole_write.h.
#pragma once

#include <windows.h>

#include <string_view>

namespace fchron {

// Writes all of `bytes` to `handle` with WriteFile, as they are: no line end is ever
// translated. ERROR_SUCCESS when every byte went out, or the host stopped taking more
// without refusing; else the error of the refusal, the rest dropped. Takes no memory,
// so that it serves a console control handler and the want of memory too.
DWORD writeWhole(HANDLE handle, std::string_view bytes);
// The same for text to a console, with WriteConsoleW.
DWORD writeWholeToConsole(HANDLE handle, std::wstring_view text);

}  // namespace fchron
