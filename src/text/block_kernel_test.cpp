#include "text/block_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/block_kernel_test_support.h"

namespace fchron {
namespace {

// Every size up to past three words, so that a text or a marked byte lies at and across
// every edge of a chunk and in every last part of a chunk; blocks shorter than a chunk;
// then a disk block and sizes about it, and the largest blocks.
std::vector<std::size_t> blockSizes() {
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 200; ++size) {
        sizes.push_back(size);
    }
    sizes.insert(sizes.end(), {255, 256, 257, 511, 512, 513, 4095, 4096,
                               BlockBits::largestBlock - 1, BlockBits::largestBlock});
    return sizes;
}

// A block of bytes drawn from a few, the same for the same size. It is held in storage of
// its own size, so that a kernel reading past its end is caught by AddressSanitizer.
std::vector<char> blockOf(std::size_t size, std::string_view drawnFrom) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(size));
    std::uniform_int_distribution<std::size_t> pick(0, drawnFrom.size() - 1);
    std::vector<char> block(size);
    for (char& b : block) {
        b = drawnFrom[pick(random)];
    }
    return block;
}

// Every place of a small block; of a large one, the places of its first and last words.
std::vector<std::size_t> placesToTry(std::size_t size) {
    std::vector<std::size_t> places;
    for (std::size_t place = 0; place < size; ++place) {
        if (size <= 200 || place < 80 || place >= size - 80) {
            places.push_back(place);
        }
    }
    return places;
}

std::string_view viewOf(const std::vector<char>& block) {
    return {block.data(), block.size()};
}

// The marks every place gives by itself.
BlockBits byteMarksByLooking(std::string_view block, const FourBytes& bytes) {
    BlockBits bits;
    for (std::size_t at = 0; at < block.size(); ++at) {
        if (std::find(bytes.begin(), bytes.end(), block[at]) != bytes.end()) {
            bits.set(at);
        }
    }
    return bits;
}

BlockBits pairMarksByLooking(std::string_view block, std::span<const BytePair> pairs) {
    BlockBits bits;
    for (const BytePair& pair : pairs) {
        for (std::size_t at = 0; at + pair.reach <= block.size(); ++at) {
            if (block[at] == pair.first && block[at + pair.distance] == pair.second) {
                bits.set(at);
            }
        }
    }
    return bits;
}

// The words of the block, and the word after it, which must stay empty.
testing::AssertionResult sameMarks(const BlockBits& marked, const BlockBits& expected,
                                   std::size_t size) {
    for (std::size_t word = 0; word <= BlockBits::wordsOf(size); ++word) {
        if (marked.word(word) != expected.word(word)) {
            return testing::AssertionFailure()
                   << "word " << word << " is " << std::hex << marked.word(word) << ", not "
                   << expected.word(word);
        }
    }
    return testing::AssertionSuccess();
}

// Bits left over from another block, every one set: a kernel writes a block's bits whole.
BlockBits bitsOfAnotherBlock() {
    BlockBits bits;
    for (std::size_t word = 0; word <= BlockBits::wordCount; ++word) {
        bits.setWord(word * BlockBits::bitsPerWord, ~std::uint64_t{0});
    }
    return bits;
}

testing::AssertionResult byteMarksAgree(const BlockKernel& kernel, const std::vector<char>& block,
                                        const FourBytes& bytes) {
    BlockBits marked = bitsOfAnotherBlock();
    kernel.markBytes(viewOf(block), bytes, marked);
    return sameMarks(marked, byteMarksByLooking(viewOf(block), bytes), block.size());
}

testing::AssertionResult pairMarksAgree(const BlockKernel& kernel, std::string_view block,
                                        std::span<const BytePair> pairs) {
    BlockBits marked = bitsOfAnotherBlock();
    kernel.markPairs(block, pairs, marked);
    return sameMarks(marked, pairMarksByLooking(block, pairs), block.size());
}

// The block alone in storage of its own size (a read past it is AddressSanitizer's to
// catch), and at the start of a longer buffer whose tail is each pair's second byte over
// and over: a kernel that looks past the block for a pair whose reach does not fit there
// finds it and marks a place it must not, in any build.
testing::AssertionResult pairMarksAgree(const BlockKernel& kernel, const std::vector<char>& block,
                                        std::span<const BytePair> pairs) {
    if (testing::AssertionResult alone = pairMarksAgree(kernel, viewOf(block), pairs); !alone) {
        return alone;
    }
    constexpr std::size_t tail = 64;  // past the longest reach of the cases
    for (const BytePair& pair : pairs) {
        std::vector<char> longer(block.size() + tail, pair.second);
        std::copy(block.begin(), block.end(), longer.begin());
        if (testing::AssertionResult result =
                pairMarksAgree(kernel, std::string_view(longer.data(), block.size()), pairs);
            !result) {
            return result << " (the block followed by its pairs' second bytes)";
        }
    }
    return testing::AssertionSuccess();
}

// The line rules' bytes, with Ctrl-Z and without it; and bytes past 0x7f. Every block
// also holds bytes that differ from a marked byte only in the top bit.
const FourBytes ruleBytes{'\r', '\n', '\0', '\x1a'};
const FourBytes ruleBytesButCtrlZ{'\r', '\n', '\0', '\r'};
const FourBytes highBytes{'\xff', '\x80', 'x', 'x'};
constexpr std::string_view drawnBytes{"\r\n\0\x1ax\x8d\x8a\x80\x9a\xff\x7f\xf8", 12};

class BlockKernelTest : public EachBlockKernel {};

TEST_P(BlockKernelTest, MarksTheFourBytesInEveryBlock) {
    for (const std::size_t size : blockSizes()) {
        const std::vector<char> block = blockOf(size, drawnBytes);
        for (const FourBytes& bytes : {ruleBytes, ruleBytesButCtrlZ, highBytes}) {
            ASSERT_TRUE(byteMarksAgree(kernel(), block, bytes))
                << "size " << size << ", the bytes " << int(bytes[0]) << ", " << int(bytes[1])
                << ", " << int(bytes[2]) << " and " << int(bytes[3]);
        }
    }
}

// One byte unlike the rest at every place: one marked byte among unmarked ones, and one
// unmarked among marked ones.
TEST_P(BlockKernelTest, MarksOneByteAtEveryPlace) {
    for (const std::size_t size : blockSizes()) {
        for (const auto& [rest, odd] : {std::pair{'x', '\r'}, std::pair{'\x8d', '\x1a'},
                                        std::pair{'\n', 'x'}, std::pair{'\0', '\x80'}}) {
            for (const std::size_t place : placesToTry(size)) {
                std::vector<char> block(size, rest);
                block[place] = odd;
                ASSERT_TRUE(byteMarksAgree(kernel(), block, ruleBytes))
                    << "size " << size << ", byte " << int(odd) << " at " << place << " among "
                    << int(rest);
            }
        }
    }
}

// One pair, or two, of bytes that differ only in the top bit, near and far apart; places
// that either pair, or both, or only the shorter reach fits at.
TEST_P(BlockKernelTest, MarksThePairsInEveryBlock) {
    constexpr char a = 'a';
    constexpr char e = '\xe1';
    constexpr char f = '\xff';
    const std::vector<std::vector<BytePair>> pairsOfCases = {
        {{a, a, 0, 1}},
        {{a, e, 1, 2}},
        {{e, a, 3, 9}},
        {{a, f, 15, 16}},
        {{f, e, 16, 17}},
        {{e, e, 17, 20}},
        {{a, e, 40, 41}},
        {{a, e, 8, 9}, {e, a, 13, 14}},
        {{e, a, 13, 14}, {a, e, 8, 9}},
        {{a, f, 5, 7}, {f, a, 5, 7}},
        {{e, e, 0, 1}, {a, f, 39, 40}},
        {{a, e, 30, 31}, {f, a, 2, 3}},
    };
    for (const std::size_t size : blockSizes()) {
        const std::vector<char> block = blockOf(size, "a\xe1\xff");
        for (const std::vector<BytePair>& pairs : pairsOfCases) {
            ASSERT_TRUE(pairMarksAgree(kernel(), block, pairs))
                << "size " << size << ", " << pairs.size() << " pairs, the first's distance "
                << pairs[0].distance << ", reach " << pairs[0].reach;
        }
    }
}

// The first place from `from` on that the pair's reach fits at and that holds the pair,
// found by looking at every place.
std::size_t pairPlaceByLooking(std::string_view text, const BytePair& pair, std::size_t from) {
    for (std::size_t at = from; at + pair.reach <= text.size(); ++at) {
        if (text[at] == pair.first && text[at + pair.distance] == pair.second) {
            return at;
        }
    }
    return std::string_view::npos;
}

testing::AssertionResult pairPlaceAgrees(const BlockKernel& kernel, const std::vector<char>& text,
                                         const BytePair& pair, std::size_t from) {
    const std::size_t found = kernel.findPair(viewOf(text), pair, from);
    const std::size_t expected = pairPlaceByLooking(viewOf(text), pair, from);
    if (found == expected) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "found at " << found << ", not " << expected;
}

// Pairs of bytes that differ only in the top bit, near and far apart, with reaches
// longer than their distance; texts longer than a block too, as a line may be.
const std::vector<BytePair> pairsToFind = {
    {'a', 'a', 0, 1},      {'a', '\xe1', 1, 2},      {'\xe1', 'a', 3, 9},
    {'a', '\xff', 15, 16}, {'\xff', '\xe1', 16, 17}, {'\xe1', '\xe1', 17, 20},
};

std::vector<std::size_t> textSizes() {
    std::vector<std::size_t> sizes = blockSizes();
    sizes.push_back(2 * BlockBits::largestBlock + 3);
    return sizes;
}

// Texts of the pair's bytes and their look-alikes: from every place, or of a long text
// from the places of its first and last words, the first place that holds the pair.
TEST_P(BlockKernelTest, FindsThePairFromEveryPlace) {
    for (const std::size_t size : textSizes()) {
        const std::vector<char> text = blockOf(size, "a\xe1\xff");
        for (const BytePair& pair : pairsToFind) {
            std::vector<std::size_t> froms = placesToTry(size);
            froms.push_back(size);
            for (const std::size_t from : froms) {
                ASSERT_TRUE(pairPlaceAgrees(kernel(), text, pair, from))
                    << "size " << size << ", distance " << pair.distance << ", reach " << pair.reach
                    << ", from " << from;
            }
        }
    }
}

// The pair planted at every place of a text of its first byte, of look-alikes of its
// second that differ in the top bit, and of other bytes: from every place, the first
// place that holds the pair.
TEST_P(BlockKernelTest, FindsAPairPlantedAtEveryPlace) {
    for (std::size_t size = 0; size <= 100; ++size) {
        for (const BytePair& pair : pairsToFind) {
            const std::string drawnFrom{'x', pair.first, static_cast<char>(pair.second ^ 0x80)};
            for (std::size_t place = 0; place + pair.reach <= size; ++place) {
                std::vector<char> text = blockOf(size, drawnFrom);
                text[place] = pair.first;
                text[place + pair.distance] = pair.second;
                for (std::size_t from = 0; from <= size; ++from) {
                    ASSERT_TRUE(pairPlaceAgrees(kernel(), text, pair, from))
                        << "size " << size << ", distance " << pair.distance << ", planted at "
                        << place << ", from " << from;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, BlockKernelTest, testing::ValuesIn(everyBlockKernel()),
                         kernelNameOf);

}  // namespace
}  // namespace fchron
