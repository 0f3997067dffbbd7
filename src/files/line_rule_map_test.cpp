#include "files/line_rule_map.h"

#include <gtest/gtest.h>

#include <string>

namespace fchron {
namespace {

// What the map must give, one byte at a time.
std::size_t firstRuleByteByLooking(const std::string& block, std::size_t from, bool ctrlZIsData) {
    for (std::size_t at = from; at < block.size(); ++at) {
        const char b = block[at];
        if (b == '\r' || b == '\n' || b == '\0' || (b == '\x1a' && !ctrlZIsData)) {
            return at;
        }
    }
    return block.size();
}

void expectMapAgreesFromEveryPlace(const std::string& block) {
    for (const bool ctrlZIsData : {false, true}) {
        LineRuleMap map;
        map.map(std::string(LineRuleMap::largestBlock, '\r'), ctrlZIsData);  // a block before
        map.map(block, ctrlZIsData);
        for (std::size_t from = 0; from <= block.size() + 1; ++from) {
            ASSERT_EQ(map.next(from), firstRuleByteByLooking(block, from, ctrlZIsData))
                << "from " << from << ", Ctrl-Z data " << ctrlZIsData;
        }
    }
}

// Blocks shorter than, as long as and longer than the sixteen bytes looked at together
// and the 64 of one word, up to a whole disk block; one rule byte at every place.
TEST(LineRuleMapTest, FindsTheFirstRuleByteAtOrAfterAnyPlace) {
    const char ruleBytes[] = {'\r', '\n', '\0', '\x1a'};
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 63u, 64u, 65u, 100u, 511u, 512u}) {
        expectMapAgreesFromEveryPlace(std::string(size, 'x'));
        for (const char rule : ruleBytes) {
            for (std::size_t place = 0; place<size; place += size> 100 ? 29 : 1) {
                SCOPED_TRACE(testing::Message()
                             << "size " << size << ", byte " << int(rule) << " at " << place);
                std::string block(size, 'x');
                block[place] = rule;
                expectMapAgreesFromEveryPlace(block);
            }
        }
    }
}

TEST(LineRuleMapTest, OnlyTheFourRuleBytesCount) {
    std::string block;
    for (int b = 0; b < 256; ++b) {
        block += static_cast<char>(b);
    }
    expectMapAgreesFromEveryPlace(block + block);  // every byte value twice, 512 bytes
}

}  // namespace
}  // namespace fchron
