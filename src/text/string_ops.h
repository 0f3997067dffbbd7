#pragma once

#include <cstdint>
#include <string_view>

#include "text/byte_string.h"

namespace fchron {

// The string operations all text handling rests on. Positions and counts are
// 1-based signed 16-bit numbers; nothing folds letter case. A failing operation
// raises a RunFailure (5 "Illegal function call", 14 "Out of string space") and
// changes nothing.
namespace StringOps {

ByteString concat(const ByteString& a, const ByteString& b);
void assignText(ByteString& variable, const ByteString& value);
// The operations that only look at their strings take views, so that a line can be
// searched where it lies.
std::int16_t findText(std::string_view haystack, std::string_view needle);
ByteString leftPart(const ByteString& s, std::int16_t n);
ByteString substring(const ByteString& s, std::int16_t start, std::int16_t count);
std::int16_t textLength(std::string_view s);
ByteString trimLeadingSpaces(const ByteString& s);
bool textEquals(const ByteString& a, const ByteString& b);

}  // namespace StringOps

}  // namespace fchron
