#include <cstdlib>

#include "platform/terminal_type.h"

namespace fchron {

// A Windows console has no TERM of its own: it is the console.
std::optional<std::string> hostTerminalType() {
    const char* const type = std::getenv("TERM");
    return std::string(type ? type : "windows-console");
}

}  // namespace fchron
