#include "platform/console_window.h"

#include <windows.h>

namespace fchron {

// The console's processes: this one alone where Windows opened the console for it (a
// double click); with the Command Prompt or PowerShell it is theirs too.
bool consoleWindowOfItsOwn() {
    DWORD processes[2];
    return ::GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace fchron
