#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>
#include <cstddef>
#include <cstdint>

namespace fchron {

namespace {

// Code page 437's upper half, 0x80 to 0xFF.
constexpr char16_t upperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length a UTF-8 sequence starting with `lead` has, 0 for a byte no sequence starts
// with.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// The character of a whole sequence, or 0 where it is broken, an overlong form, a
// surrogate or beyond U+10FFFF.
std::uint32_t decoded(std::string_view sequence) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(sequence[at]); };
    std::uint32_t value = 0;
    std::uint32_t least = 0;
    switch (sequence.size()) {
        case 2:
            value = byte(0) & 0x1Fu;
            least = 0x80;
            break;
        case 3:
            value = byte(0) & 0x0Fu;
            least = 0x800;
            break;
        default:
            value = byte(0) & 0x07u;
            least = 0x10000;
            break;
    }
    for (std::size_t at = 1; at < sequence.size(); ++at) {
        if (!isContinuation(byte(at))) {
            return 0;
        }
        value = (value << 6) | (byte(at) & 0x3Fu);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value < least || surrogate || value > 0x10FFFF ? 0 : value;
}

void append(std::wstring& text, std::uint32_t character) {
    if (character < 0x10000) {
        text += static_cast<wchar_t>(character);
        return;
    }
    character -= 0x10000;
    text += static_cast<wchar_t>(0xD800 + (character >> 10));
    text += static_cast<wchar_t>(0xDC00 + (character & 0x3FF));
}

void appendDosCharacter(std::wstring& text, unsigned char byte) {
    text += static_cast<wchar_t>(byte < 0x80 ? byte : upperHalf[byte - 0x80]);
}

// Whether `rest` is the start of a sequence that more bytes may finish.
bool mayBeFinished(std::string_view rest) {
    const std::size_t length = sequenceLength(static_cast<unsigned char>(rest[0]));
    if (length <= 1 || rest.size() >= length) {
        return false;
    }
    for (std::size_t at = 1; at < rest.size(); ++at) {
        if (!isContinuation(static_cast<unsigned char>(rest[at]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::size_t appendWideText(std::string_view bytes, std::wstring& text) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = sequenceLength(lead);
        if (length == 1) {
            text += static_cast<wchar_t>(lead);
            ++at;
            continue;
        }
        if (mayBeFinished(bytes.substr(at))) {
            return at;
        }
        const std::uint32_t character =
            length > 0 && at + length <= bytes.size() ? decoded(bytes.substr(at, length)) : 0;
        if (character == 0) {
            appendDosCharacter(text, lead);
            ++at;
            continue;
        }
        append(text, character);
        at += length;
    }
    return at;
}

std::wstring wideText(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    const std::size_t used = appendWideText(bytes, text);
    for (const char byte : bytes.substr(used)) {
        appendDosCharacter(text, static_cast<unsigned char>(byte));
    }
    return text;
}

std::string bytesOfWide(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace fchron
