#include "text/candidate_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "text/block_kernel_test_support.h"

namespace fchron {
namespace {

// Whether the text lies whole in the block at some offset in [from, to).
bool occursIn(std::string_view block, std::string_view text, std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to; ++at) {
        if (block.substr(at, text.size()) == text) {
            return true;
        }
    }
    return false;
}

// The one text planted in a block of dots is the block's only candidate: a stretch is a
// candidate stretch exactly when it holds the text. Small blocks are asked about every
// stretch, large ones about the stretches that start or end next to the text. The map
// may look for a second text, found nowhere in the block, longer or shorter.
void expectCandidatesExactlyWhereTheTextIs(const BlockKernel& kernel, std::string_view block,
                                           std::string_view text, std::size_t place,
                                           std::string_view other = {}) {
    CandidateMap map =
        other.empty() ? CandidateMap({text}, kernel) : CandidateMap({other, text}, kernel);
    map.map(std::string(CandidateMap::largestBlock, text.front()));  // a block before
    map.map(block);
    std::vector<std::size_t> ends;
    if (block.size() <= 65) {
        for (std::size_t end = 0; end <= block.size(); ++end) {
            ends.push_back(end);
        }
    } else {
        for (const std::size_t end : {place, place + 1, place + text.size() - 1,
                                      place + text.size(), place + text.size() + 1}) {
            ends.push_back(std::min(end, block.size()));
        }
        ends.insert(ends.end(), {0, 1, 63, 64, 65, block.size()});
    }
    for (const std::size_t from : ends) {
        for (const std::size_t to : ends) {
            if (from <= to) {
                ASSERT_EQ(map.anyIn(from, to), occursIn(block, text, from, to))
                    << "from " << from << " to " << to;
            }
        }
    }
}

// Each test runs with every block kernel.
class CandidateMapTest : public EachBlockKernel {};

// Texts of one byte, of bytes past 0x7f, and with their first byte repeated.
TEST_P(CandidateMapTest, EveryOccurrenceIsACandidateAtEveryPlaceAndBlockSize) {
    for (const std::string_view text :
         {"logged on", "Uploaded file:", "x", " on at ", "\xb3\xc4 \xc4\xff"}) {
        for (const std::size_t size : {0u, 1u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, 130u, 512u}) {
            for (std::size_t place = 0; place + text.size() <= size; ++place) {
                SCOPED_TRACE(testing::Message()
                             << "'" << text << "' in " << size << " bytes at " << place);
                std::string block(size, '.');
                block.replace(place, text.size(), text);
                expectCandidatesExactlyWhereTheTextIs(kernel(), block, text, place);
                for (const std::string_view other : {"Uploaded file:", "ab"}) {
                    if (other != text) {
                        SCOPED_TRACE(testing::Message() << "beside '" << other << "'");
                        expectCandidatesExactlyWhereTheTextIs(kernel(), block, text, place, other);
                    }
                }
            }
        }
    }
}

// Only the places whose first and probe bytes fit are candidates: a block of other
// text gives none, one cut off inside the text gives none at its end either.
TEST_P(CandidateMapTest, PlacesThatCannotHoldTheTextAreNoCandidates) {
    CandidateMap map({"logged on"}, kernel());
    const std::string block =
        "Carol Allen logged on at 00:15:20\r\n    Read messages\r\nEd Adams logged o";
    map.map(block);
    const std::size_t first = block.find("logged on");
    EXPECT_TRUE(map.anyIn(0, block.size()));
    EXPECT_TRUE(map.anyIn(first, first + 1));
    EXPECT_FALSE(map.anyIn(first + 1, block.size()));
    EXPECT_FALSE(map.anyIn(0, first));
    EXPECT_FALSE(map.anyIn(first, first));
    // A block of 512 bytes with no candidate: every stretch, the long ones included.
    map.map(std::string(CandidateMap::largestBlock, 'l'));
    EXPECT_FALSE(map.anyIn(0, CandidateMap::largestBlock));
    std::string lastPlace(CandidateMap::largestBlock, '.');
    lastPlace.replace(lastPlace.size() - 9, 9, "logged on");
    map.map(lastPlace);
    EXPECT_TRUE(map.anyIn(0, lastPlace.size()));
    EXPECT_TRUE(map.anyIn(lastPlace.size() - 9, lastPlace.size()));
    EXPECT_FALSE(map.anyIn(0, lastPlace.size() - 9));
}

// Of two texts, each is a candidate where it lies, up to the block's end for each.
TEST_P(CandidateMapTest, EitherOfTwoTextsIsACandidate) {
    CandidateMap map({"logged on", "Uploaded file:"}, kernel());
    const std::string block = "Ann logged on\r\n  Uploaded file: A.ZIP\r\nUploaded fil";
    map.map(block);
    const std::size_t logOn = block.find("logged on");
    const std::size_t upload = block.find("Uploaded file:");
    EXPECT_TRUE(map.anyIn(logOn, logOn + 1));
    EXPECT_TRUE(map.anyIn(upload, upload + 1));
    EXPECT_FALSE(map.anyIn(0, logOn));
    EXPECT_FALSE(map.anyIn(logOn + 1, upload));
    EXPECT_FALSE(map.anyIn(upload + 1, block.size()));
    // At the very end of a whole block: the shorter text fits where the longer cannot.
    std::string full(CandidateMap::largestBlock, '.');
    full.replace(full.size() - 9, 9, "logged on");
    map.map(full);
    EXPECT_TRUE(map.anyIn(full.size() - 9, full.size()));
    EXPECT_FALSE(map.anyIn(0, full.size() - 9));
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, CandidateMapTest, testing::ValuesIn(everyBlockKernel()),
                         kernelNameOf);

}  // namespace
}  // namespace fchron
