#include "scan/line_sieve.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace fchron {
namespace {

constexpr std::string_view logOn = "logged on";
constexpr std::string_view upload = "Uploaded file:";

// The place of the log-on text in a line of the block, from the sieve's marks, is the
// first place a search finds, wherever the line lies in the block: lines with decoys
// (the text's first and probe bytes without the rest), the text twice, the text cut by
// the line's end, the upload text, and lines longer than a word of marks.
TEST(LineSieveTest, FirstPlaceInBlockIsTheFirstPlaceASearchFinds) {
    const std::string lines[] = {
        "Ann Smith logged on at 10:00:01",
        "lxxxxxxxn lagged on, then logged on at 10:00:01",
        "Bob logged on logged on",
        "Bob logged o",
        "    Uploaded file: LOGGED.ZIP logged",
        "",
        "logged on",
        std::string(70, 'l') + "logged on" + std::string(60, 'n'),
        std::string(130, ' ') + "xlogged on",
        "no text at all in this line, lllll nnnnn",
    };
    LineSieve sieve(logOn, upload);
    for (const std::string& line : lines) {
        for (std::size_t offset = 0; offset + line.size() <= 512; offset += 37) {
            std::string block(512, 'n');
            block.replace(offset, line.size(), line);
            sieve.blockArrived(block);
            const std::string_view inBlock(block.data() + offset, line.size());
            std::size_t place = 0;
            ASSERT_TRUE(sieve.firstPlaceInBlock(inBlock, logOn, place));
            EXPECT_EQ(place, inBlock.find(logOn)) << line << " at " << offset;
        }
    }
}

TEST(LineSieveTest, ALineOutsideTheBlockIsLeftToASearch) {
    LineSieve sieve(logOn, upload);
    const std::string block = "Ann Smith logged on at 10:00:01\r\n";
    sieve.blockArrived(block);
    const std::string elsewhere = "Ann Smith logged on at 10:00:01";
    std::size_t place = 7;
    EXPECT_FALSE(sieve.firstPlaceInBlock(elsewhere, logOn, place));
    EXPECT_TRUE(sieve.mayHoldRuleText(elsewhere));
    // Reaching past the block's end.
    EXPECT_FALSE(
        sieve.firstPlaceInBlock(std::string_view(block.data() + 20, block.size()), logOn, place));
    EXPECT_EQ(place, 7u);
    sieve.forgetBlock();
    EXPECT_FALSE(sieve.firstPlaceInBlock(std::string_view(block.data(), 10), logOn, place));
}

// A plain log-on line is told at its first likely place; anything else is left to the
// rules: a log-on text at the start (its rule fails), a line that may be an upload line
// (a leading space, or the upload text's first byte first), a first likely place that
// does not hold the text, a text cut by the line's end, a text past the first 64 bytes.
TEST(LineSieveTest, APlainLogOnLineIsToldAtItsFirstLikelyPlace) {
    struct PlainCase {
        std::string line;
        bool plain;
        std::size_t place;
    };
    const PlainCase cases[] = {
        {"Ann Smith logged on at 10:00:01", true, 10},
        {"Bob logged on logged on", true, 4},
        {"logged on at 10:00:01", false, 0},
        {" Ann logged on at 10:00:01", false, 0},
        {"Uma logged on at 10:00:01", false, 0},
        {"Ann lagged on, logged on", false, 0},
        {"Bob logged o", false, 0},
        {std::string(60, 'x') + " logged on", true, 61},
        {std::string(70, 'x') + " logged on", false, 0},
        {"    Read messages in conference 2", false, 0},
    };
    LineSieve sieve(logOn, upload);
    for (const PlainCase& c : cases) {
        for (const std::size_t offset : {0u, 1u, 63u, 64u, 300u}) {
            std::string block(512, 'n');
            block.replace(offset, c.line.size(), c.line);
            sieve.blockArrived(block);
            std::size_t place = 7;
            EXPECT_EQ(sieve.isPlainLogOnLine(std::string_view(block.data() + offset, c.line.size()),
                                             place),
                      c.plain)
                << c.line << " at " << offset;
            if (c.plain) {
                EXPECT_EQ(place, c.place) << c.line << " at " << offset;
            }
        }
    }
    const std::string elsewhere = "Ann Smith logged on at 10:00:01";
    std::size_t place = 0;
    EXPECT_FALSE(sieve.isPlainLogOnLine(elsewhere, place));
}

}  // namespace
}  // namespace fchron
