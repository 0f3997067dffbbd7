/*
 * Turns a bulletin's bytes into UTF-8 text in one pass from left to right, with no state kept
 * between calls. At each position the loop in renderBulletinPreview first offers an "@" to
 * showCode, then looks for a CR LF pair, and hands whatever is left to showByte one byte at a
 * time. The helpers append to the same output string, and showCode also reports how far to
 * advance.
 */
#include "cli/bulletin_preview.h"

#include <array>
#include <charconv>

#include "console/terminal_colour.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

// Code page 437, bytes 0x80-0xFF: the PC's accented letters, box drawing, Greek and
// mathematical signs.
constexpr char16_t cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

struct Macro {
    std::string_view code;
    std::string_view sequence;  // what it becomes on a terminal
};

// Matched as exact prefixes, upper case only. No code here is a prefix of another ("@MORE@" and
// "@MOREOFF@" part at the sixth character), so their order does not matter.
constexpr std::array<Macro, 3> macros = {{
    {"@CLS@", "\x1b[2J\x1b[H"},
    {"@MORE@", ""},
    {"@MOREOFF@", ""},
}};

// A hex digit of either case, or -1.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    return -1;
}

// The conversion result is not checked, so n must fit in four characters.
void appendNumber(std::string& out, int n) {
    char digits[4];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, result.ptr);
}

// The pen is set whole, from a reset, so that no blink or brightness of the previous
// code stays on.
void appendPen(std::string& out, int background, int foreground) {
    out += "\x1b[0;";
    appendNumber(out, TerminalColour::foreground(foreground));
    out += ';';
    appendNumber(out, TerminalColour::background(background));
    // Backgrounds 8-F mean blinking, which SGR expresses as its own attribute, 5.
    if (background >= 8) {
        out += ";5";
    }
    out += 'm';
}

// Shows the TriBBS code that `rest` begins with and says how many bytes it took;
// 0 when `rest` begins with no code.
std::size_t showCode(std::string_view rest, bool useColour, std::string& out) {
    // The caller has already seen the "@" at rest[0]; the X must be upper case.
    if (rest.size() >= 4 && rest[1] == 'X') {
        const int background = hexValue(rest[2]);
        const int foreground = hexValue(rest[3]);
        // Nothing has been appended yet, so "@X1G" is left whole to be shown as text.
        if (background < 0 || foreground < 0) {
            return 0;
        }
        if (useColour) {
            appendPen(out, background, foreground);
        }
        return 4;
    }
    for (const Macro& macro : macros) {
        if (rest.starts_with(macro.code)) {
            if (useColour) {
                out += macro.sequence;
            }
            return macro.code.size();
        }
    }
    return 0;
}

// Two bytes below 0x800, else three: 0x00E9 gives C3 A9 and 0x2500 gives E2 94 80. Codes below
// 0x80 must not come here, as there is no one-byte form.
void appendUtf8(std::string& out, char16_t code) {
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

void showByte(char character, std::string& out) {
    // Where char is signed, bytes from 0x80 up would be negative, pass the test for control
    // characters and never reach the table.
    const auto byte = static_cast<unsigned char>(character);
    if (byte == '\n') {
        out += '\n';
    } else if (byte == 0) {
        out += ' ';
    } else if (byte < 0x20 || byte == 0x7F) {
        out += visibleText(std::string_view(&character, 1));  // caret form: ^[ for ESC
    } else if (byte < 0x80) {
        out += character;
    } else {
        // Byte 0x82 takes entry 2, 0x00E9.
        appendUtf8(out, cp437High[byte - 0x80]);
    }
}

}  // namespace

std::string renderBulletinPreview(std::string_view bulletin, bool useColour) {
    std::string out;
    out.reserve(bulletin.size() + bulletin.size() / 4);
    std::size_t at = 0;
    while (at < bulletin.size()) {
        const std::string_view rest = bulletin.substr(at);
        if (rest[0] == '@') {
            // A count of 0 falls through and shows the "@" alone, so in "@@CLS@" the second "@"
            // still starts a code.
            if (const std::size_t taken = showCode(rest, useColour, out)) {
                at += taken;
                continue;
            }
        }
        // Tested before showByte, which would show the CR as "^M".
        if (rest.starts_with("\r\n")) {
            out += '\n';
            at += 2;
            continue;
        }
        showByte(rest[0], out);
        ++at;
    }
    if (useColour) {
        out += "\x1b[0m";
    }
    return out;
}

}  // namespace fchron
