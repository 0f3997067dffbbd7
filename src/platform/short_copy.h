#pragma once

#include <cstddef>
#include <cstring>

namespace fchron {

// Copies n bytes, n mostly below 32, as the first and the last few bytes: two copies of
// a fixed size that may overlap in the middle, cheaper than a call of memcpy for the
// short texts of a line of the log or of the screen. The ranges do not overlap.
[[gnu::always_inline]] inline void copyShortBytes(char* to, const char* from, std::size_t n) {
    if (n > 32) {
        std::memcpy(to, from, n);
    } else if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

}  // namespace fchron
