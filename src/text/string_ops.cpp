#include "text/string_ops.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "run/run_failure.h"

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
std::int16_t lengthOf(const ByteString& s) {
    if (s.size() > static_cast<std::size_t>(maxTextLength)) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return static_cast<std::int16_t>(s.size());
}

// The bytes of s from the 0-based offset on, at most count of them.
ByteString bytesOf(const ByteString& s, std::size_t offset, std::size_t count) {
    return makeText([&] { return ByteString(s, offset, count); });
}

// The 0-based offset of the first occurrence of a non-empty needle, or npos. Every
// line of the caller log is searched, so candidates are found with memchr and most
// are rejected on their last byte before the whole needle is compared.
std::size_t firstOccurrence(const ByteString& haystack, const ByteString& needle) {
    if (needle.size() > haystack.size()) {
        return ByteString::npos;
    }
    const char* const text = haystack.data();
    const std::size_t lastCandidate = haystack.size() - needle.size();
    const std::size_t tail = needle.size() - 1;
    std::size_t from = 0;
    while (from <= lastCandidate) {
        const void* hit = std::memchr(text + from, needle.front(), lastCandidate - from + 1);
        if (hit == nullptr) {
            return ByteString::npos;
        }
        const auto candidate = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
        if (text[candidate + tail] == needle.back() &&
            std::memcmp(text + candidate, needle.data(), tail) == 0) {
            return candidate;
        }
        from = candidate + 1;
    }
    return ByteString::npos;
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

void assignText(ByteString& variable, const ByteString& value) {
    // The copy comes first: if it cannot be made, the variable keeps its value.
    ByteString copy = makeText([&] { return ByteString(value); });
    variable.swap(copy);
}

std::int16_t findText(const ByteString& haystack, const ByteString& needle) {
    if (lengthOf(haystack) == 0) {
        return 0;
    }
    if (needle.empty()) {
        return 1;
    }
    const std::size_t offset = firstOccurrence(haystack, needle);
    return offset == ByteString::npos ? 0 : static_cast<std::int16_t>(offset + 1);
}

ByteString leftPart(const ByteString& s, std::int16_t n) {
    if (n < 0) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return bytesOf(s, 0, static_cast<std::size_t>(n));
}

ByteString substring(const ByteString& s, std::int16_t start, std::int16_t count) {
    if (count < 0 || start < 1) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    const auto offset = static_cast<std::size_t>(start - 1);
    if (offset >= s.size()) {
        return ByteString();
    }
    return bytesOf(s, offset, static_cast<std::size_t>(count));
}

std::int16_t textLength(const ByteString& s) {
    return lengthOf(s);
}

ByteString trimLeadingSpaces(const ByteString& s) {
    // Only the space byte is trimmed; a tab or a zero byte ends the trimming.
    const std::size_t first = s.find_first_not_of(' ');
    if (first == ByteString::npos) {
        return ByteString();
    }
    return bytesOf(s, first, ByteString::npos);
}

bool textEquals(const ByteString& a, const ByteString& b) {
    return a == b;
}

}  // namespace StringOps
}  // namespace fchron
