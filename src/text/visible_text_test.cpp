/*
 * Compares raw bytes with the exact text shown for them, first unquoted, with control bytes and
 * malformed UTF-8, then in double quotes with the note on ending spaces.
 */
#include "text/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fchron {
namespace {

using namespace std::string_literals;

TEST(VisibleTextTest, NoByteCanDriveATerminal) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    // The s suffix keeps the leading zero byte, where a plain literal would end. "\xc2\x9b" stands
    // apart from "2J" because the 2 would otherwise be read as another hex digit.
    const Case cases[] = {
        {"C:\\TRIBBS", "C:\\TRIBBS"},
        {"\x1b[2J\a", "^[[2J^G"},
        {"a\tb\r\n\x7f", "a^Ib^M^J^?"},
        {"\0\x1f"s, "^@^_"},
        {"caf\x82 \xb3\xdb", "caf<82> <B3><DB>"},  // the PC's own letters and box drawing
        {"jos\xc3\xa9 \xe2\x82\xac", "jos\xc3\xa9 \xe2\x82\xac"},  // UTF-8 names stay readable
        {"\xc2\x9b"
         "2J",
         "<C2><9B>2J"},  // a C1 control is no letter
        {"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80", "<C0><AF> <ED><A0><80> <F4><90><80><80>"},
        {"\xe2\x82", "<E2><82>"},  // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visibleText(c.bytes), c.shown) << c.shown;
    }
}

// Spaces before the last other byte do not count: " a  " ends in 2, not 3.
TEST(VisibleTextTest, QuotedTextCountsTheSpacesThatEndIt) {
    EXPECT_EQ(quotedVisibleText("C:\\TRIBBS"), "\"C:\\TRIBBS\"");
    EXPECT_EQ(quotedVisibleText("C:\\TRIBBS "), "\"C:\\TRIBBS \" (ends in 1 space)");
    EXPECT_EQ(quotedVisibleText(" a  "), "\" a  \" (ends in 2 spaces)");
    EXPECT_EQ(quotedVisibleText("   "), "\"   \" (ends in 3 spaces)");
    EXPECT_EQ(quotedVisibleText(""), "\"\"");
}

}  // namespace
}  // namespace fchron
