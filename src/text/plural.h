#pragma once

#include <cstdint>
#include <string>

namespace fchron {

// A count and its noun for the host's messages: "1 upload", "0 uploads", "2 uploads".
inline std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace fchron
