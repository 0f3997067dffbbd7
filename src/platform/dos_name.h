#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fchron {

// What makes a DOS name: its letters in capitals, the bytes it may not hold, and the
// eight-plus-three form of each of its components. Name resolution and the host file
// system both go by these rules, so that a name and a host entry agree on them.

// Only the letters a-z fold: bytes 0x80-0xFF belong to no known code page.
constexpr char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b);

// The text without the spaces that begin and end it: the printers' options, and a
// name as a sysop probably meant it.
std::string_view withoutSurroundingSpaces(std::string_view s);

// A control byte (the space is allowed) or one of "+,:;<=>[]| : never in a DOS name.
bool isForbiddenInDosName(char c);

// One component of a DOS name, built a character at a time by the eight-plus-three
// rule: the part before the dot keeps at most eight characters, the ninth begins the
// extension after an inserted dot, and the extension keeps at most three; further
// characters are dropped. The component's leading "." and ".." are the caller's.
class DosComponent {
  public:
    // What a character turns into: up to two bytes to append (an inserted dot and the
    // character), or a second dot, which no DOS name may have.
    struct Step {
        bool secondDot = false;
        char bytes[2] = {};
        int count = 0;
    };

    Step add(char c);
    // Nothing has been taken yet: a dot here leads the component.
    bool empty() const { return baseLength_ == 0 && !hasDot_; }

  private:
    static constexpr int maxBaseLength = 8;
    static constexpr int maxExtensionLength = 3;

    int baseLength_ = 0;
    int extensionLength_ = 0;
    bool hasDot_ = false;  // written or inserted
};

// A host file name as a DOS name would stand for it ("bulletins" is BULLETIN.S), or
// nullopt for a name that no DOS name can stand for (.profile, a.b.c, one with a
// forbidden byte or a separator in it).
std::optional<std::string> dosFormOf(std::string_view hostName);

}  // namespace fchron
