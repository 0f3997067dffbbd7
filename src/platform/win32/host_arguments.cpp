#include "platform/host_arguments.h"

#include <windows.h>

#include "platform/win32/command_line.h"

namespace fchron {

// The argv that main is given is in the ANSI code page, which loses every character
// outside it; the command line itself is UTF-16 and loses none.
std::vector<std::string> hostArguments(int, char*[]) {
    return commandLineArguments(::GetCommandLineW());
}

}  // namespace fchron
