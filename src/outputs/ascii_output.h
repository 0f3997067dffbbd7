#pragma once

#include <string>
#include <string_view>

namespace fchron {

// --ascii: the bulletin's twenty lines with every TriBBS code removed: plain text,
// code page 437 bytes as they are, CR LF line ends.
std::string asciiOutput(std::string_view bulletin);

}  // namespace fchron
