#pragma once

#include <optional>
#include <string>

namespace fchron {

// The type of the terminal the program's output goes to, as the host tells it: TERM on
// a POSIX host. On Windows, TERM where a terminal emulator's shell sets it, and else
// "windows-console": the console, whose virtual-terminal mode places the cursor and
// shows colours. nullopt where the host tells none.
std::optional<std::string> hostTerminalType();

}  // namespace fchron
