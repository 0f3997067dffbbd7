#pragma once

namespace fchron {

// Whether a Windows handle (a HANDLE) is open on a console. A process has one console at
// most, so any console handle is the sysop's keyboard and screen the program runs on,
// never a file to read.
bool isRunsTerminal(void* handle);

}  // namespace fchron
