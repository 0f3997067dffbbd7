/*
 * Gives a note ready to append to a refusal, empty unless the value starts with '~'.
 */
#include "cli/home_shorthand.h"

namespace fchron {

std::string homeShorthandNote(std::string_view value, std::string_view homeWord) {
    if (!value.starts_with('~')) {
        return {};
    }
    return "; '~' is not expanded here: write " + std::string(homeWord) + " or the full path";
}

}  // namespace fchron
