// Windows only: POSIX has strerror for its errno texts.
#pragma once

#include <windows.h>

#include <string>

namespace fchron {

// What Windows says of an error code (GetLastError), in English where Windows has it,
// as one line without the closing full stop, the way strerror's texts read ("The
// system cannot find the file specified"); "Unknown error N" for a code it has no
// text for.
std::string win32ErrorText(DWORD error);

}  // namespace fchron
