#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fchron {

// Whether a byte would act on a terminal instead of showing on it: the control bytes
// below 0x20 and DEL. ESC sequences remap keys and redraw screens, BEL rings, a bare LF
// breaks the bulletin's twenty-line shape.
constexpr bool isControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Whether any byte of the text is a control byte. A name or a file name nearly never
// contains one, and one is looked for in a name on every log-on line: eight bytes at a
// time, each word tested for a byte below 0x20 and for DEL at once, the last eight
// bytes taken last and overlapping the eight before. A call of its own, in the
// flattened upload rule too.
// A fast path: see doc/performance.md.
[[gnu::noinline]] inline bool containsControlByte(std::string_view text) {
    constexpr std::size_t wordSize = sizeof(std::uint64_t);
    if (text.size() < wordSize) {
        return std::any_of(text.begin(), text.end(), isControlByte);
    }
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highBits = 0x8080808080808080;
    std::uint64_t found = 0;
    for (std::size_t at = 0; at < text.size(); at += wordSize) {
        at = std::min(at, text.size() - wordSize);
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, wordSize);
        // A byte below n sets its high bit in (word - n) & ~word, for n up to 0x80; a
        // borrow can set more, but only above a byte that is below n itself.
        const std::uint64_t delBytesZero = word ^ (0x7F * ones);
        found |= ((word - 0x20 * ones) & ~word) | ((delBytesZero - ones) & ~delBytesZero);
    }
    return (found & highBits) != 0;
}

// Text a caller put into the caller log (a name, a file name, a time), made fit for the
// bulletin every caller reads: each control byte becomes "?", byte for byte, so that the
// widths and cuts of the fields stay as they are. The PC's bytes 0x80-0xFF and "@"
// stay. Only the first Room bytes are kept: a field cuts the rest away anyway.
template <std::size_t Room>
class CallerText {
  public:
    // A view of the text itself when it contains no control byte, as nearly every line does.
    std::string_view of(std::string_view text) {
        text = text.substr(0, std::min(text.size(), Room));
        if (!containsControlByte(text)) {
            return text;
        }
        std::replace_copy_if(text.begin(), text.end(), bytes_.begin(), isControlByte, '?');
        return std::string_view(bytes_.data(), text.size());
    }

  private:
    std::array<char, Room> bytes_{};
};

}  // namespace fchron
