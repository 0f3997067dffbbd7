#include "platform/win32/console_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fchron {
namespace {

TEST(ConsoleText, Utf8BecomesItsCharactersAndSequencesPassAsTheyAre) {
    ConsoleText text;
    EXPECT_EQ(text.widen("\x1b[1;33mCaf\xc3\xa9 \xe2\x94\x80\xe2\x95\x90 \xf0\x9f\x93\x81\r\n"),
              L"\x1b[1;33mCaf\u00e9 \u2500\u2550 \U0001F4C1\r\n");
    EXPECT_FALSE(text.holdsPart());
}

// A byte that starts no character, or a sequence that is broken, overlong or a
// surrogate: the byte is its code page 437 character, and the next byte starts afresh.
TEST(ConsoleText, OtherBytesAreTheirDosCharacters) {
    ConsoleText text;
    EXPECT_EQ(text.widen("CAF\x90 \xb0\xdb\xff"), L"CAF\u00c9 \u2591\u2588\u00a0");
    EXPECT_EQ(text.widen("\xc3"
                         "A"),
              L"\u251c"
              "A");
    EXPECT_EQ(text.widen("\xc0\xaf"), L"\u2514\u00bb");            // an overlong "/"
    EXPECT_EQ(text.widen("\xed\xa0\x80"), L"\u03c6\u00e1\u00c7");  // a surrogate
    EXPECT_EQ(text.widen("\x80"), L"\u00c7");
}

// The buffer of standard output may end inside a character: it is finished by the next
// piece, at any place it is cut.
TEST(ConsoleText, ACharacterCutBetweenPiecesIsJoined) {
    const std::string whole =
        "a\xc3\xa9"
        "b\xe2\x94\x80"
        "c\xf0\x9f\x93\x81"
        "d";
    const std::wstring expected = L"a\u00e9b\u2500c\U0001F4C1d";
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        ConsoleText text;
        std::wstring shown = text.widen(whole.substr(0, cut));
        shown += text.widen(whole.substr(cut));
        EXPECT_EQ(shown, expected) << "cut at " << cut;
        EXPECT_FALSE(text.holdsPart());
    }
    ConsoleText text;
    EXPECT_EQ(text.widen("x\xe2\x94"), L"x");
    EXPECT_TRUE(text.holdsPart());
    EXPECT_EQ(text.widen("y"), L"\u0393\u00f6y");  // what came was no continuation
    EXPECT_EQ(text.widen("z\xf0\x9f"), L"z");
    EXPECT_EQ(text.finish(), L"\u2261\u0192");  // the output ended inside it
    EXPECT_FALSE(text.holdsPart());
}

}  // namespace
}  // namespace fchron
