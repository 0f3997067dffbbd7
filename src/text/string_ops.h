#pragma once

#include <cstddef>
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

// findText of one needle in text after text: what the search needs to know of the
// needle is worked out once. The needle's bytes must outlive the finder.
class TextFinder {
  public:
    constexpr explicit TextFinder(std::string_view needle)
        : needle_(needle), probe_(secondProbeOf(needle)) {}

    // findText(haystack, needle).
    std::int16_t findIn(std::string_view haystack) const;

  private:
    // Candidates are tested on the needle's first byte and on this one: the last byte
    // that differs from the first, so that a needle such as " on at " is not looked for
    // as every pair of spaces six apart.
    static constexpr std::size_t secondProbeOf(std::string_view needle) {
        if (needle.size() < 2) {
            return 0;
        }
        std::size_t probe = needle.size() - 1;
        while (probe > 1 && needle[probe] == needle.front()) {
            --probe;
        }
        return probe;
    }

    std::size_t firstOccurrence(std::string_view haystack) const;

    std::string_view needle_;
    std::size_t probe_;
};

}  // namespace StringOps

}  // namespace fchron
