#pragma once

#include <string>

namespace fchron {

// A string of the program: 0 to 32767 bytes of any value, 0x00 included, with no
// terminator and no encoding. std::string holds any bytes and is never cut at a zero.
using ByteString = std::string;

inline constexpr int maxTextLength = 32767;

}  // namespace fchron
