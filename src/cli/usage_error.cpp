/*
 * Builds the wording of usage errors and leaves the writing to the caller; option names and values
 * are quoted as visible text, except badValue's option name, which stands as given.
 */
#include "cli/usage_error.h"

#include "text/visible_text.h"

namespace fchron {

std::string optionNeeds(std::string_view shownAs, std::string_view what) {
    return "option " + singleQuotedVisibleText(shownAs) + " needs " + std::string(what);
}

std::string optionGivenTwice(std::string_view shownAs) {
    return "option " + singleQuotedVisibleText(shownAs) + " is given twice";
}

std::string badValue(std::string_view given, std::string_view shownAs, std::string_view give) {
    return "bad value " + singleQuotedVisibleText(given) + " for " + std::string(shownAs) + ": " +
           std::string(give);
}

}  // namespace fchron
