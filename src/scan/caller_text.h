#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace fchron {

// Whether a byte would act on a terminal instead of showing on it: the control bytes
// below 0x20 and DEL. ESC sequences remap keys and redraw screens, BEL rings, a bare LF
// breaks the bulletin's twenty-line shape.
constexpr bool isControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Text a caller put into the caller log (a name, a file name, a time), made fit for the
// bulletin every caller reads: each control byte becomes "?", byte for byte, so that the
// widths and cuts of the fields stay as they are. The PC's bytes 0x80-0xFF and "@"
// stay. Only the first Room bytes are kept: a field cuts the rest away anyway.
template <std::size_t Room>
class CallerText {
  public:
    // A view of the text itself when it holds no control byte, as nearly every line does.
    std::string_view of(std::string_view text) {
        text = text.substr(0, std::min(text.size(), Room));
        if (std::none_of(text.begin(), text.end(), isControlByte)) {
            return text;
        }
        std::replace_copy_if(text.begin(), text.end(), bytes_.begin(), isControlByte, '?');
        return std::string_view(bytes_.data(), text.size());
    }

  private:
    std::array<char, Room> bytes_{};
};

}  // namespace fchron
