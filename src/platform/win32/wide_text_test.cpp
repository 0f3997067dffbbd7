#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fchron {
namespace {

TEST(WideText, Utf8RoundTrips) {
    const std::string cases[] = {"", "FCHRON.CFG", "C:\\TRIBBS\\BULLETIN.BBS",
                                 "caf\xc3\xa9 \xe2\x82\xac", "\xf0\x9f\x93\x81 disk"};
    for (const std::string& bytes : cases) {
        EXPECT_EQ(bytesOfWide(wideText(bytes)), bytes) << bytes;
    }
    EXPECT_EQ(wideText("caf\xc3\xa9"), L"caf\u00e9");
    EXPECT_EQ(wideText("\xf0\x9f\x93\x81"), L"\U0001F4C1");
}

// A DOS name from a caller log or fchron.cfg, in code page 437: every byte one character.
TEST(WideText, BytesThatAreNoUtf8AreTheDosCodePage) {
    EXPECT_EQ(wideText("CAF\x90.ZIP"), L"CAF\u00c9.ZIP");
    EXPECT_EQ(wideText("\x81\xb0\xff"), L"\u00fc\u2591\u00a0");
    EXPECT_EQ(bytesOfWide(wideText("CAF\x90")), "CAF\xc3\x89");
    // Each byte by itself: UTF-8 and code page 437 in one name both stand.
    EXPECT_EQ(wideText("caf\xc3\xa9 CAF\x90 \xe2\x94"), L"caf\u00e9 CAF\u00c9 \u0393\u00f6");
}

TEST(WideText, AnUnpairedSurrogateBecomesTheReplacementCharacter) {
    const std::wstring lone = {L'a', static_cast<wchar_t>(0xD800), L'b'};
    EXPECT_EQ(bytesOfWide(lone),
              "a\xef\xbf\xbd"
              "b");
}

}  // namespace
}  // namespace fchron
