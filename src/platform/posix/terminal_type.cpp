/*
 * Reads TERM anew at each call; unset gives no value, while set but empty gives an empty string.
 */
#include <cstdlib>

#include "platform/terminal_type.h"

namespace fchron {

std::optional<std::string> hostTerminalType() {
    const char* const type = std::getenv("TERM");
    return type ? std::optional<std::string>(type) : std::nullopt;
}

}  // namespace fchron
