#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/byte_string.h"

namespace fchron::fuzz {

// A broken property ends the run as a crash, so that libFuzzer keeps the input that broke it.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

[[noreturn]] inline void broken(const char* property) {
    require(false, property);
    std::abort();
}

// An input that starts with 'R' is also tried with `filler` bytes in front of the rest,
// taking its first line to `margin` bytes below the longest string: the input then
// decides whether that line fits.
inline std::string nearLongestLine(std::string_view input, char filler, std::size_t margin) {
    return std::string(static_cast<std::size_t>(maxTextLength) - margin, filler) +
           std::string(input.substr(1));
}

}  // namespace fchron::fuzz
