/*
 * Pins down, byte for byte, what renderBulletinPreview returns. The table cases run through one
 * parameterized test that renders each bulletin twice, with colour and without, in three suites:
 * codes, control bytes and code page 437. The plain tests then sweep the 256 colour pairs and the
 * 256 byte values, and render one bulletin shaped like a run's.
 */
#include "bulletin/bulletin_preview.h"

#include <gtest/gtest.h>

#include <string>

namespace fchron {
namespace {

using namespace std::string_literals;

struct PreviewCase {
    const char* name;
    std::string bulletin;
    std::string coloured;  // with useColour, before the closing reset
    std::string plain;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const PreviewCase& c, std::ostream* os) {
    *os << c.name;
}

// The result becomes part of the test's name, so GoogleTest needs it unique within its suite and
// free of spaces and punctuation.
std::string caseName(const testing::TestParamInfo<PreviewCase>& info) {
    return info.param.name;
}

class BulletinPreview : public testing::TestWithParam<PreviewCase> {};

TEST_P(BulletinPreview, OnATerminalAndInPlainText) {
    const PreviewCase& c = GetParam();
    // The closing reset is added here, so the table leaves it out; in colour even an empty
    // bulletin yields it.
    EXPECT_EQ(renderBulletinPreview(c.bulletin, true), c.coloured + "\x1b[0m");
    EXPECT_EQ(renderBulletinPreview(c.bulletin, false), c.plain);
}

// Both forms: text that shows the same with colour and without.
PreviewCase same(const char* name, std::string bulletin, std::string shown) {
    return {name, std::move(bulletin), shown, shown};
}

// "@X1E" is background 1 and foreground 14, hence 44 and 93. In "@@X0Fa" the first "@" begins no
// code, so it shows alone and reading goes on one byte later, where "@X0F" is found.
INSTANTIATE_TEST_SUITE_P(
    Codes, BulletinPreview,
    testing::Values(same("Text", "Uploads to The Pixel Palace", "Uploads to The Pixel Palace"),
                    same("Empty", "", ""),
                    PreviewCase{"LightCyanOnBlack", "@X0BLast", "\x1b[0;96;40mLast", "Last"},
                    PreviewCase{"YellowOnBlue", "@X1E", "\x1b[0;93;44m", ""},
                    PreviewCase{"RedOnCyan", "@X34", "\x1b[0;31;46m", ""},
                    PreviewCase{"BlinkingBrightRedOnBlack", "@X8C!", "\x1b[0;91;40;5m!", "!"},
                    PreviewCase{"BlinkingGreyOnGrey", "@XF7", "\x1b[0;37;47;5m", ""},
                    PreviewCase{"LowerCaseHexDigits", "@X1e", "\x1b[0;93;44m", ""},
                    PreviewCase{"CodesInARow", "@X0F@X09a", "\x1b[0;97;40m\x1b[0;94;40ma", "a"},
                    PreviewCase{"ClearScreen", "@CLS@x", "\x1b[2J\x1b[Hx", "x"},
                    same("More", "a@MORE@b", "ab"), same("MoreOff", "a@MOREOFF@b", "ab"),
                    PreviewCase{"FirstLine", "@CLS@@MOREOFF@\r\n", "\x1b[2J\x1b[H\n", "\n"},
                    same("OtherMacro", "@USER@ @DATE@", "@USER@ @DATE@"),
                    same("MacroWithoutItsEnd", "@CLS @MORE", "@CLS @MORE"),
                    same("LowerCaseMacro", "@cls@", "@cls@"), same("LowerCaseX", "@x0F", "@x0F"),
                    same("NonHexForeground", "@X0G", "@X0G"),
                    same("NonHexBackground", "@XG0", "@XG0"), same("SignIsNoDigit", "@X-1", "@X-1"),
                    same("CutAtTheEnd", "ab@X0", "ab@X0"), same("XAtTheEnd", "@X", "@X"),
                    same("AtAtTheEnd", "a@", "a@"),
                    PreviewCase{"AtBeforeACode", "@@X0Fa", "@\x1b[0;97;40ma", "@a"},
                    same("AtsAroundText", "a@b@c", "a@b@c")),
    caseName);

// The caret letter is the byte with bit 0x40 flipped: 0x1B gives "[" and 0x7F gives "?". A CR
// vanishes only directly before an LF, so "a\r\r\n" shows one "^M" and then one line end. The s
// suffix on the zero-byte case keeps the string from ending at its first zero.
INSTANTIATE_TEST_SUITE_P(
    Controls, BulletinPreview,
    testing::Values(
        same("Escape", "\x1b[2J\x1b]0;owned\x07", "^[[2J^[]0;owned^G"),
        same("Bell", "a\x07", "a^G"), same("Delete", "a\x7F", "a^?"),
        same("Backspace", "ab\bc", "ab^Hc"), same("Tab", "a\tb", "a^Ib"),
        same("LastControl", "\x1F", "^_"), same("EscapeInAMalformedCode", "@X\x1b[31m", "@X^[[31m"),
        same("ZeroBytesAreBlanks", "a\0\0b"s, "a  b"), same("CrLf", "a\r\nb\r\n", "a\nb\n"),
        same("LoneLf", "name\nUploaded", "name\nUploaded"),
        same("LoneCr", "shown\rhidden", "shown^Mhidden"), same("CrAtTheEnd", "a\r", "a^M"),
        same("CrBeforeCrLf", "a\r\r\n", "a^M\n"), same("LfCr", "a\n\rb", "a\n^Mb")),
    caseName);

// Passed on raw, 0x9B would be the C1 control CSI; it must come out as the cent sign.
INSTANTIATE_TEST_SUITE_P(CodePage437, BulletinPreview,
                         testing::Values(same("AccentedLetters", "\x80\x81\x82\x9A", "ÇüéÜ"),
                                         same("CurrencyNotACsi", "\x9B\x9C\x9D\x9E", "¢£¥₧"),
                                         same("BoxDrawing", "\xC9\xCD\xBB\xBA\xC8\xBC", "╔═╗║╚╝"),
                                         same("Shades", "\xB0\xB1\xB2\xDB", "░▒▓█"),
                                         same("GreekAndSigns", "\xE0\xE1\xE3\xF1\xF8", "αßπ±°"),
                                         same("LastRow", "\xFB\xFC\xFD\xFE\xFF", "√ⁿ²■\u00A0"),
                                         PreviewCase{"InColour", "@X0E\xFE", "\x1b[0;93;40m■",
                                                     "■"}),
                         caseName);

TEST(BulletinPreviewColours, PcPaletteBecomesTerminalColours) {
    // PC colours 0-15: black, blue, green, cyan, red, magenta, brown, grey, then bright.
    const int foreground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    // The PC counts blue as 1 and red as 4, the terminal red as 1 and blue as 4, so entry 1 is 44
    // and entry 4 is 41.
    const int background[8] = {40, 44, 42, 46, 41, 45, 43, 47};
    const char* digits = "0123456789ABCDEF";
    for (int b = 0; b < 16; ++b) {
        for (int f = 0; f < 16; ++f) {
            const std::string code = "@X"s + digits[b] + digits[f];
            // A background digit of 8 or more keeps the colour of its low three bits and adds
            // blinking: for "@X9E", b & 7 is 1, so the pen is "0;93;44;5".
            const std::string pen = "\x1b[0;" + std::to_string(foreground[f]) + ";" +
                                    std::to_string(background[b & 7]) + (b >= 8 ? ";5" : "") + "m";
            EXPECT_EQ(renderBulletinPreview(code, true), pen + "\x1b[0m") << code;
            EXPECT_EQ(renderBulletinPreview(code, false), "") << code;
        }
    }
}

// No byte of a file reaches the terminal as a control: the only byte below 0x20 shown
// is the line feed, and a byte 0x80 and above only ever leads or continues a UTF-8
// character of code page 437, never a C1 control.
TEST(BulletinPreviewSafety, NoByteValueComesOutAsAControl) {
    for (int value = 0; value < 256; ++value) {
        const std::string shown = renderBulletinPreview(std::string(1, char(value)), false);
        for (const char character : shown) {
            const auto byte = static_cast<unsigned char>(character);
            EXPECT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7F) << value;
        }
        // ASSERT ends the test here when fewer than two bytes came out, as the reads below need
        // both. A lead of 0xC2 followed by 0x80-0x9F would encode a C1 control, so the second byte
        // must then be 0xA0 or more.
        if (value >= 0x80) {
            ASSERT_GE(shown.size(), 2u) << value;
            const auto lead = static_cast<unsigned char>(shown[0]);
            const auto next = static_cast<unsigned char>(shown[1]);
            EXPECT_TRUE(lead >= 0xC2 && !(lead == 0xC2 && next < 0xA0)) << value;
        }
    }
}

// The shape of the bulletin a run writes: heading, frame, an entry, an entry made
// before any log-on (its caller field is 28 zero bytes), signature.
TEST(BulletinPreviewShape, TheBulletinOfARun) {
    const std::string frame = " @X0A" + std::string(57, '=') + "\r\n";
    const std::string bulletin =
        "@CLS@@MOREOFF@\r\n\r\n\r\n"
        "  @X0BLast Dozen Uploads to The Pixel Palace BBS\r\n" +
        frame + "     @X0FVGA_PLANETS_SHARE@X09Bartholomew Fitzgerald-W@X0C21:37:45\r\n" +
        "     @X0FEARLY.ZIP        " + std::string(28, '\0') + "\r\n" + frame +
        "    @X08Filechronicle! v1.1 - by the Filechronicle developers\r\n\r\n";
    // Without the space that opens a frame line: that space stands before the colour code, so in
    // colour it comes out ahead of the pen.
    const std::string rule = std::string(57, '=') + "\n";
    // The codes of the first line vanish but its line end stays, which gives three line feeds at
    // the top. The 28 zero bytes become 28 spaces, so the column keeps its width.
    EXPECT_EQ(renderBulletinPreview(bulletin, false),
              "\n\n\n"
              "  Last Dozen Uploads to The Pixel Palace BBS\n " +
                  rule + "     VGA_PLANETS_SHAREBartholomew Fitzgerald-W21:37:45\n" +
                  "     EARLY.ZIP        " + std::string(28, ' ') + "\n " + rule +
                  "    Filechronicle! v1.1 - by the Filechronicle developers\n\n");
    const std::string green = "\x1b[0;92;40m";
    // A colour lasts past the line end: the five spaces before EARLY.ZIP are still under the pen
    // set for 21:37:45.
    EXPECT_EQ(renderBulletinPreview(bulletin, true),
              "\x1b[2J\x1b[H\n\n\n"
              "  \x1b[0;96;40mLast Dozen Uploads to The Pixel Palace BBS\n " +
                  green + rule + "     \x1b[0;97;40mVGA_PLANETS_SHARE\x1b[0;94;40m" +
                  "Bartholomew Fitzgerald-W\x1b[0;91;40m21:37:45\n" +
                  "     \x1b[0;97;40mEARLY.ZIP        " + std::string(28, ' ') + "\n " + green +
                  rule +
                  "    \x1b[0;90;40mFilechronicle! v1.1 - by the Filechronicle developers\n\n"
                  "\x1b[0m");
}

}  // namespace
}  // namespace fchron
