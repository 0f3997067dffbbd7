#include "bulletin/bulletin_screen.h"

#include <array>
#include <charconv>

#include "console/terminal_colour.h"
#include "platform/code_page_437.h"

namespace fchron {

namespace {

struct Macro {
    std::string_view code;
    std::string_view sequence;  // what it becomes in colour
};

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
    if (background >= 8) {
        out += ";5";
    }
    out += 'm';
}

// Shows the TriBBS code that `rest` begins with and says how many bytes it took;
// 0 when `rest` begins with no code.
std::size_t showCode(std::string_view rest, const ScreenForm& form, std::string& out) {
    if (rest.size() >= 4 && rest[1] == 'X') {
        const int background = hexValue(rest[2]);
        const int foreground = hexValue(rest[3]);
        if (background < 0 || foreground < 0) {
            return 0;
        }
        if (form.colour) {
            appendPen(out, background, foreground);
        }
        return 4;
    }
    for (const Macro& macro : macros) {
        if (rest.starts_with(macro.code)) {
            if (form.colour) {
                out += macro.sequence;
            }
            return macro.code.size();
        }
    }
    return 0;
}

void showByte(char character, const ScreenForm& form, std::string& out) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte == '\n') {
        out += form.lineEnd;
    } else if (byte == 0) {
        out += ' ';
    } else if (byte < 0x20 || byte == 0x7F) {
        out += '^';
        out += static_cast<char>(byte ^ 0x40);  // ^[ for ESC, ^? for DEL
    } else if (byte < 0x80 || !form.utf8) {
        out += character;
    } else {
        appendCodePage437AsUtf8(out, character);
    }
}

}  // namespace

std::string showBulletin(std::string_view bulletin, const ScreenForm& form) {
    std::string out;
    out.reserve(bulletin.size() + bulletin.size() / 4);
    std::size_t at = 0;
    while (at < bulletin.size()) {
        const std::string_view rest = bulletin.substr(at);
        if (rest[0] == '@') {
            if (const std::size_t taken = showCode(rest, form, out)) {
                at += taken;
                continue;
            }
        }
        if (rest.starts_with("\r\n")) {
            out += form.lineEnd;
            at += 2;
            continue;
        }
        showByte(rest[0], form, out);
        ++at;
    }
    if (form.colour) {
        out += "\x1b[0m";
    }
    return out;
}

}  // namespace fchron
