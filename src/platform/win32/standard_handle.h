// Windows only: POSIX standard streams are descriptors 0, 1 and 2 themselves.
#pragma once

#include <windows.h>

namespace fchron {

// The handle behind a standard stream's number (platform/standard_streams.h) as the
// process has it now, so that a SetStdHandle is followed as a dup2 is on POSIX;
// INVALID_HANDLE_VALUE for noStream and for any other number.
HANDLE standardHandle(int stream);

// Whether `handle` is a console: its modes can be read.
bool isConsole(HANDLE handle);

}  // namespace fchron
