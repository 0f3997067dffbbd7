#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "failure/run_failure.h"
#include "text/block_kernel.h"
#include "text/byte_string.h"

namespace fchron {

// The string operations all text handling rests on. Positions and counts are
// 1-based signed 16-bit numbers; nothing folds letter case. A failing operation
// raises a RunFailure (5 "Illegal function call", 14 "Out of string space") and
// changes nothing.
namespace StringOps {

ByteString concat(const ByteString& a, const ByteString& b);
std::int16_t findText(std::string_view haystack, std::string_view needle);
std::int16_t textLength(std::string_view s);

// The operations that cut a piece out of a string give it as a view of that string:
// the caller-log scan cuts every line it reads, and keeps nothing of most of them.
// Each raises the same failure as the copying operation would.

// The first n bytes of s, fewer if s is shorter; a negative n is refused.
inline std::string_view leftPart(std::string_view s, std::int16_t n) {
    if (n < 0) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return s.substr(0, static_cast<std::size_t>(n));
}

// At most count bytes of s from the 1-based position start on; a start past the end
// gives the empty string, a start below 1 or a negative count is refused.
inline std::string_view substring(std::string_view s, std::int16_t start, std::int16_t count) {
    if (count < 0 || start < 1) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    const auto offset = static_cast<std::size_t>(start - 1);
    if (offset >= s.size()) {
        return {};
    }
    return s.substr(offset, static_cast<std::size_t>(count));
}

// Only the space byte is trimmed; a tab or a zero byte ends the trimming.
inline std::string_view trimLeadingSpaces(std::string_view s) {
    std::size_t spaces = 0;
    while (spaces < s.size() && s[spaces] == ' ') {
        ++spaces;
    }
    return s.substr(spaces);
}

inline bool textEquals(std::string_view a, std::string_view b) {
    return a == b;
}

// findText of one needle in text after text: what the search needs to know of the
// needle is worked out once. The needle's bytes must outlive the finder.
class TextFinder {
  public:
    // The needle's candidates are found by the kernel.
    explicit TextFinder(std::string_view needle, const BlockKernel& kernel = fastestKernel())
        : needle_(needle), pair_(pairOf(needle)), kernel_(&kernel) {}

    // findText(haystack, needle).
    std::int16_t findIn(std::string_view haystack) const;

  private:
    // The needle's first byte and its probe byte, the needle's length their reach:
    // candidates are tested on these two. The probe byte is the last byte that differs
    // from the first, so that a needle such as " on at " is not looked for as every pair
    // of spaces six apart.
    static constexpr BytePair pairOf(std::string_view needle) {
        if (needle.empty()) {
            return {};
        }
        std::size_t probe = needle.size() - 1;
        while (probe > 1 && needle[probe] == needle.front()) {
            --probe;
        }
        return {needle.front(), needle[probe], probe, needle.size()};
    }

    std::size_t firstOccurrence(std::string_view haystack) const;

    std::string_view needle_;
    BytePair pair_;
    const BlockKernel* kernel_;
};

}  // namespace StringOps

}  // namespace fchron
