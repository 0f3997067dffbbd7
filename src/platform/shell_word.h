#pragma once

#include <string>

namespace fchron {

// A host path as it can be typed into the host's own command shell (a POSIX shell; on
// Windows the Command Prompt and PowerShell): as it stands where it holds only letters,
// digits and a few signs, else quoted as that shell quotes.
std::string shellWord(const std::string& path);

}  // namespace fchron
