#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

#include "run/run_failure.h"
#include "text/byte_string.h"

namespace fchron {

// A text field of fixed width: assignment cuts or pads with spaces; a field
// never assigned holds zero bytes, not spaces.
template <std::size_t Width>
class FixedField {
  public:
    static constexpr std::size_t width = Width;

    FixedField() { bytes_.fill('\0'); }

    // Never fails: the field's storage is its own, whatever it held is overwritten.
    void assign(const ByteString& s) {
        const std::size_t kept = std::min(s.size(), Width);
        const auto end = std::copy_n(s.begin(), kept, bytes_.begin());
        std::fill(end, bytes_.end(), ' ');
    }

    // Exactly Width bytes: the padding is part of the text, nothing is trimmed.
    ByteString text() const {
        try {
            return ByteString(bytes_.data(), Width);
        } catch (const std::bad_alloc&) {
            raiseOrdinary(failure::OutOfStringSpace);
        }
    }

  private:
    std::array<char, Width> bytes_;
};

template <std::size_t Width>
void assignFixed(FixedField<Width>& field, const ByteString& s) {
    field.assign(s);
}

template <std::size_t Width>
ByteString fixedText(const FixedField<Width>& field) {
    return field.text();
}

}  // namespace fchron
