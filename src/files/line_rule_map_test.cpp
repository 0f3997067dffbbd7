#include "files/line_rule_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/block_kernel_test_support.h"

namespace fchron {
namespace {

// What the map must give from every place, one byte at a time from the end.
std::vector<std::size_t> firstRuleBytesByLooking(const std::string& block, bool ctrlZIsData) {
    std::vector<std::size_t> first(block.size() + 2, block.size());
    for (std::size_t at = block.size(); at-- > 0;) {
        const char b = block[at];
        const bool rule = b == '\r' || b == '\n' || b == '\0' || (b == '\x1a' && !ctrlZIsData);
        first[at] = rule ? at : first[at + 1];
    }
    return first;
}

void expectMapAgreesFromEveryPlace(const BlockKernel& kernel, const std::string& block) {
    for (const bool ctrlZIsData : {false, true}) {
        const std::vector<std::size_t> expected = firstRuleBytesByLooking(block, ctrlZIsData);
        LineRuleMap map(kernel);
        map.map(std::string(LineRuleMap::largestBlock, '\r'), ctrlZIsData);  // a block before
        map.map(block, ctrlZIsData);
        for (std::size_t from = 0; from <= block.size() + 1; ++from) {
            ASSERT_EQ(map.next(from), expected[from])
                << "from " << from << ", Ctrl-Z data " << ctrlZIsData;
        }
    }
}

// Each test runs with every block kernel.
class LineRuleMapTest : public EachBlockKernel {};

// Blocks shorter than, as long as and longer than a chunk of sixteen bytes, two chunks
// and the 64 bytes of one word, up to a whole disk block and the largest block; one
// rule byte at every place.
TEST_P(LineRuleMapTest, FindsTheFirstRuleByteAtOrAfterAnyPlace) {
    const char ruleBytes[] = {'\r', '\n', '\0', '\x1a'};
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 511u,
                                   512u, 4000u, static_cast<unsigned>(LineRuleMap::largestBlock)}) {
        const std::size_t step = size > 1000 ? 997 : size > 100 ? 29 : 1;
        expectMapAgreesFromEveryPlace(kernel(), std::string(size, 'x'));
        for (const char rule : ruleBytes) {
            for (std::size_t place = 0; place < size; place += step) {
                SCOPED_TRACE(testing::Message()
                             << "size " << size << ", byte " << int(rule) << " at " << place);
                std::string block(size, 'x');
                block[place] = rule;
                expectMapAgreesFromEveryPlace(kernel(), block);
            }
        }
    }
}

TEST_P(LineRuleMapTest, OnlyTheFourRuleBytesCount) {
    std::string block;
    for (int b = 0; b < 256; ++b) {
        block += static_cast<char>(b);
    }
    expectMapAgreesFromEveryPlace(kernel(), block + block);  // every byte value twice, 512 bytes
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, LineRuleMapTest, testing::ValuesIn(everyBlockKernel()),
                         kernelNameOf);

}  // namespace
}  // namespace fchron
