#include "text/string_ops.h"

#include <cstddef>
#include <cstdint>
#include <new>

#include "failure/run_failure.h"
#include "text/same_bytes.h"

namespace fchron {
namespace StringOps {

namespace {

// Every new string value goes through here, so that running out of storage is
// reported as the program's own failure and not as a C++ exception.
template <typename Make>
ByteString makeText(Make make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        raiseOrdinary(failure::OutOfStringSpace);
    }
}

// Positions and lengths are signed 16-bit numbers; a longer string cannot be
// measured by them, so it is refused like any other out-of-range argument.
std::int16_t lengthOf(std::string_view s) {
    if (s.size() > static_cast<std::size_t>(maxTextLength)) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return static_cast<std::int16_t>(s.size());
}

}  // namespace

ByteString concat(const ByteString& a, const ByteString& b) {
    if (a.size() + b.size() > static_cast<std::size_t>(maxTextLength)) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return makeText([&] {
        ByteString joined;
        joined.reserve(a.size() + b.size());
        joined.append(a).append(b);
        return joined;
    });
}

std::int16_t findText(std::string_view haystack, std::string_view needle) {
    return TextFinder(needle).findIn(haystack);
}

std::int16_t TextFinder::findIn(std::string_view haystack) const {
    if (lengthOf(haystack) == 0) {
        return 0;
    }
    if (needle_.empty()) {
        return 1;
    }
    const std::size_t offset = firstOccurrence(haystack);
    return offset == std::string_view::npos ? 0 : static_cast<std::int16_t>(offset + 1);
}

// The 0-based offset of the first occurrence of the needle, not empty, or npos. With two
// of its bytes tested, most candidates the kernel finds are the needle itself.
std::size_t TextFinder::firstOccurrence(std::string_view haystack) const {
    for (std::size_t candidate = kernel_->findPair(haystack, pair_, 0);
         candidate != std::string_view::npos;
         candidate = kernel_->findPair(haystack, pair_, candidate + 1)) {
        if (sameBytes(haystack.data() + candidate, needle_.data(), needle_.size())) {
            return candidate;
        }
    }
    return std::string_view::npos;
}

std::int16_t textLength(std::string_view s) {
    return lengthOf(s);
}

}  // namespace StringOps
}  // namespace fchron
