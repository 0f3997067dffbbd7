#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/short_copy.h"

namespace fchron {

// A text field of fixed width: assignment cuts or pads with spaces; a field
// never assigned holds zero bytes, not spaces.
template <std::size_t Width>
class FixedField {
  public:
    static constexpr std::size_t width = Width;

    FixedField() { bytes_.fill('\0'); }

    // Never fails: the field's storage is its own, whatever it held is overwritten.
    void assign(std::string_view s) { assign(s, std::string_view()); }

    // As assign of head followed by tail, without making the joined text first: the
    // caller-log rules fill a field from a colour code and a piece of the line.
    // The field is filled with spaces first, all of it at once, and the pieces copied
    // over them without a call: it is filled on every log-on and upload line.
    // A fast path: see doc/performance.md.
    void assign(std::string_view head, std::string_view tail) {
        bytes_.fill(' ');
        const std::size_t headSize = std::min(head.size(), Width);
        copyShortBytes(bytes_.data(), head.data(), headSize);
        copyShortBytes(bytes_.data() + headSize, tail.data(),
                       std::min(tail.size(), Width - headSize));
    }

    // Exactly Width bytes, in place: the padding is part of the text, nothing is trimmed.
    std::string_view text() const { return std::string_view(bytes_.data(), Width); }

  private:
    std::array<char, Width> bytes_;
};

}  // namespace fchron
