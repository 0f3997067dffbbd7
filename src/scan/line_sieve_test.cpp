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
    EXPECT_TRUE(sieve.mayContainText(elsewhere));
    // Reaching past the block's end.
    EXPECT_FALSE(
        sieve.firstPlaceInBlock(std::string_view(block.data() + 20, block.size()), logOn, place));
    EXPECT_EQ(place, 7u);
    sieve.forgetBlock();
    EXPECT_FALSE(sieve.firstPlaceInBlock(std::string_view(block.data(), 10), logOn, place));
}

// The first marked place of a line of the block lies at or before the first place of
// either text, and is npos only in a line where neither text's first byte stands.
TEST(LineSieveTest, FirstMarkedPlaceComesNoLaterThanEitherText) {
    const std::string lines[] = {
        "Ann Smith logged on at 10:00:01",
        "    Uploaded file: LOGGED.ZIP logged on",
        "Uma logged on at 10:00:01",
        "lxxxxxxxn lagged on, then logged on at 10:00:01",
        "logged on",
        std::string(70, 'x') + " logged on",
        std::string(130, ' ') + "Uploaded file: X",
        "    Read messages in conference 2",
        "",
    };
    LineSieve sieve(logOn, upload);
    for (const std::string& line : lines) {
        for (std::size_t offset = 0; offset + line.size() <= 512; offset += 37) {
            std::string block(512, 'n');
            block.replace(offset, line.size(), line);
            sieve.blockArrived(block);
            const std::string_view inBlock(block.data() + offset, line.size());
            std::size_t place = 7;
            ASSERT_TRUE(sieve.firstMarkedPlace(inBlock, place));
            EXPECT_LE(place, inBlock.find(logOn)) << line << " at " << offset;
            EXPECT_LE(place, inBlock.find(upload)) << line << " at " << offset;
            if (inBlock.find_first_of("lU") == std::string_view::npos) {
                EXPECT_EQ(place, std::string_view::npos) << line << " at " << offset;
            }
        }
    }
    const std::string elsewhere = "Ann Smith logged on at 10:00:01";
    std::size_t place = 0;
    EXPECT_FALSE(sieve.firstMarkedPlace(elsewhere, place));
}

}  // namespace
}  // namespace fchron
