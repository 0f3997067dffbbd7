#include "scan/line_sieve.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// GCC follows lines outside the block into the reading of the maps that offsetInBlock
// rules out for them, and warns of an index past the maps there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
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
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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

// Asked for the lines of a block, in their order or going back, in a block of lines that
// hold either text, a decoy or neither, at every place of a word of marks, the sieve
// answers for each line at its offset as it answers for the line itself; and so after
// the next block arrives.
TEST(LineSieveTest, ALineAskedForAtItsOffsetIsAnsweredAsTheLineItself) {
    const std::string lines[] = {
        "Ann Smith logged on at 10:00:01",
        "    Read messages in conference 2",
        "    Uploaded file: LOGGED.ZIP ",
        "",
        "lxxxxxxxn lagged on",
        std::string(70, 'x') + " logged on",
        "logged on",
        "    Logged off at 10:09:01",
    };
    LineSieve sieve(logOn, upload);
    for (std::size_t shift = 0; shift < 64; ++shift) {
        std::string block(shift, 'x');
        std::vector<std::pair<std::size_t, std::size_t>> placed;
        for (std::size_t round = 0; round < 5; ++round) {
            for (const std::string& line : lines) {
                placed.emplace_back(block.size(), line.size());
                block += line + "\r\n";
            }
        }
        for (const bool backwards : {false, true}) {
            sieve.blockArrived(block);
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const auto [offset, size] = placed[backwards ? placed.size() - 1 - i : i];
                const std::string_view line(block.data() + offset, size);
                EXPECT_EQ(sieve.mayContainTextAt(offset, size), sieve.mayContainText(line))
                    << "shift " << shift << ", " << line << (backwards ? ", backwards" : "");
            }
        }
    }
}

}  // namespace
}  // namespace fchron
