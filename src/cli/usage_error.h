#pragma once

#include <string>
#include <string_view>

namespace fchron {

// The words of a usage error about an option as it was given ("--history", "-C"), one
// phrasing for every option: "option '--json' needs a file, as in --json uploads.json".
std::string optionNeeds(std::string_view shownAs, std::string_view what);
// "option '--history' is given twice".
std::string optionGivenTwice(std::string_view shownAs);
// "bad value 'X' for --drive: " and then what to give.
std::string badValue(std::string_view given, std::string_view shownAs, std::string_view give);

}  // namespace fchron
