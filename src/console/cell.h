#pragma once

#include <cstdint>

namespace fchron {

// One character cell of the text screen: the byte shown and its colour attribute
// (foreground in the low four bits, background above it, blink in the top bit).
struct Cell {
    char character = ' ';
    std::uint8_t attribute = 7;

    bool operator==(const Cell&) const = default;
};

}  // namespace fchron
