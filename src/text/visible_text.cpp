/*
 * Turns raw bytes into text without control bytes. visibleText walks from the front and, at a byte
 * from 0x80 up, asks printableUtf8Length whether a character starts there: if so it is copied
 * whole, if not that one byte is shown in hex. Both quoting functions wrap this result, but the
 * ending spaces are counted in the raw bytes.
 */
#include "text/visible_text.h"

#include <cstdio>

namespace fchron {

namespace {

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

std::size_t printableUtf8Length(std::string_view bytes) {
    if (bytes.empty()) {
        return 0;
    }
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        // C2 80 to C2 9F encode the C1 controls, so C2 9B is refused and C2 A9 accepted.
        secondLow = lead == 0xC2 ? 0xA0 : 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        // ED A0 80 would be the surrogate U+D800, hence the lower limit after ED.
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // The size is tested before at(1), so a character cut short is never read past its end.
    if (length == 0 || bytes.size() < length || at(1) < secondLow || at(1) > secondHigh) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(at(i))) {
            return 0;
        }
    }
    return length;
}

std::string visibleText(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto b = static_cast<unsigned char>(bytes.front());
        std::size_t taken = 1;
        if (b < 0x20) {
            shown += '^';
            shown += static_cast<char>(b + 0x40);
        } else if (b == 0x7F) {
            shown += "^?";
        } else if (b < 0x80) {
            shown += static_cast<char>(b);
        } else if (const std::size_t length = printableUtf8Length(bytes); length > 0) {
            shown.append(bytes.substr(0, length));
            // After a refused lead byte only one byte is taken, so the next is judged afresh: E2
            // 82 at the end gives <E2><82>.
            taken = length;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "<%02X>", b);
            shown += hex;
        }
        bytes.remove_prefix(taken);
    }
    return shown;
}

// Built up piece by piece: GCC 12 warns of an overlap, wrongly, where the text made on
// the way is joined to the quote before it.
std::string singleQuotedVisibleText(std::string_view bytes) {
    std::string text(1, '\'');
    text += visibleText(bytes);
    text += '\'';
    return text;
}

std::string quotedVisibleText(std::string_view bytes) {
    std::string shown = '"' + visibleText(bytes) + '"';
    // Bytes that are all spaces, or none at all, give npos, and the whole size is then the count.
    const std::size_t lastOther = bytes.find_last_not_of(' ');
    const std::size_t spaces =
        lastOther == std::string_view::npos ? bytes.size() : bytes.size() - lastOther - 1;
    if (spaces > 0) {
        shown += " (ends in " + std::to_string(spaces) + (spaces == 1 ? " space)" : " spaces)");
    }
    return shown;
}

}  // namespace fchron
