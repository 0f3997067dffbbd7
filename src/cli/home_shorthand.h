#pragma once

#include <string>
#include <string_view>

namespace fchron {

// A value that begins with "~" where a folder or file was meant: bash expands it on
// the command line, but cron's sh, a unit's ExecStart and the value after "=" of an
// option do not. What to say after the refusal of such a value ("; '~' is not
// expanded here: write $HOME or the full path"), or nothing for any other value.
std::string homeShorthandNote(std::string_view value, std::string_view homeWord);

}  // namespace fchron
