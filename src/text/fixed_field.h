#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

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
    void assign(std::string_view head, std::string_view tail) {
        auto end = std::copy_n(head.begin(), std::min(head.size(), Width), bytes_.begin());
        const auto room = static_cast<std::size_t>(bytes_.end() - end);
        end = std::copy_n(tail.begin(), std::min(tail.size(), room), end);
        std::fill(end, bytes_.end(), ' ');
    }

    // Exactly Width bytes, in place: the padding is part of the text, nothing is trimmed.
    std::string_view text() const { return std::string_view(bytes_.data(), Width); }

  private:
    std::array<char, Width> bytes_;
};

}  // namespace fchron
