/*
 * Turns bytes into UTF-16 and back. Whole UTF-8 sequences become their characters, and a byte that
 * fits none becomes its code page 437 character, so no input is refused. appendWideText stops
 * before a sequence cut off at the end and returns how many bytes it used, so that the rest can be
 * given again with more behind it. wideText takes the end as final and converts that rest byte by
 * byte.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>
#include <cstddef>
#include <cstdint>

#include "platform/code_page_437.h"

namespace fchron {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length a UTF-8 sequence starting with `lead` has, 0 for a byte no sequence starts
// with.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // C0 and C1 are left out: they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    // F5 and above would lead beyond U+10FFFF.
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
    // The smallest value that needs this length; anything below it is an overlong form, as E0 80
    // 80 would be.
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
        // Six bits from each byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte(at) & 0x3Fu);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // 0 can stand for failure, since a real NUL is a single byte and never comes here.
    return value < least || surrogate || value > 0x10FFFF ? 0 : value;
}

void append(std::wstring& text, std::uint32_t character) {
    if (character < 0x10000) {
        text += static_cast<wchar_t>(character);
        return;
    }
    // A surrogate pair: U+1F600 leaves 0xF600, whose upper bits give D83D and lower ten DE00.
    character -= 0x10000;
    text += static_cast<wchar_t>(0xD800 + (character >> 10));
    text += static_cast<wchar_t>(0xDC00 + (character & 0x3FF));
}

void appendDosCharacter(std::wstring& text, unsigned char byte) {
    text += static_cast<wchar_t>(codePage437Character(static_cast<char>(byte)));
}

// Whether `rest` is the start of a sequence that more bytes may finish.
bool mayBeFinished(std::string_view rest) {
    // Needs at least one byte in `rest`.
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
        // Only the lead is used up, and the next byte is tried afresh: E2 41 gives one code page
        // 437 character and then "A".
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
    // Enough for any input: no sequence gives more UTF-16 units than it has bytes, four bytes
    // giving two.
    text.reserve(bytes.size());
    const std::size_t used = appendWideText(bytes, text);
    for (const char byte : bytes.substr(used)) {
        appendDosCharacter(text, static_cast<unsigned char>(byte));
    }
    return text;
}

std::string bytesOfWide(std::wstring_view wide) {
    // WideCharToMultiByte counts in an int and fails on a length of 0.
    if (wide.empty() || wide.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    // This first call only measures; with the size given, no terminating null is counted.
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
