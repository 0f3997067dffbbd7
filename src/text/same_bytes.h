#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fchron {

namespace detail {

template <typename Word>
bool sameWord(const char* a, const char* b) {
    Word x = 0;
    Word y = 0;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
}

}  // namespace detail

// Whether the n bytes at a and b are the same. The texts compared are a few bytes long
// (a text searched for, at a likely place): two words that may overlap in the middle,
// eight or four bytes each, without a loop over the last bytes and without a call.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
    using detail::sameWord;
    if (n >= 8) {
        for (; n > 16; a += 8, b += 8, n -= 8) {
            if (!sameWord<std::uint64_t>(a, b)) {
                return false;
            }
        }
        return sameWord<std::uint64_t>(a, b) && sameWord<std::uint64_t>(a + n - 8, b + n - 8);
    }
    if (n >= 4) {
        return sameWord<std::uint32_t>(a, b) && sameWord<std::uint32_t>(a + n - 4, b + n - 4);
    }
    for (; n > 0; ++a, ++b, --n) {
        if (*a != *b) {
            return false;
        }
    }
    return true;
}

}  // namespace fchron
