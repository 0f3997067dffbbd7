#pragma once

#include <string>
#include <string_view>

namespace fchron {

// --ansi: the bulletin as an ANSI screen for terminals and boards that show .ANS files:
// the colour codes as SGR sequences, "@CLS@" as clear-screen and cursor home,
// "@MORE@" and "@MOREOFF@" left out, code page 437 bytes as they are, CR LF line ends.
// The codes are read as --preview reads them, so it shows cell for cell the same.
std::string ansiOutput(std::string_view bulletin);

}  // namespace fchron
