#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "text/block_bits.h"
#include "text/block_kernel.h"

namespace fchron {

// Where one of a few texts may begin in one block of bytes: a bit for every place whose
// byte is a text's first and whose byte a fixed distance on is that text's probe byte.
// The whole block is looked at once, many places at a time; a question about a stretch
// of it then costs a look at a few bits. A place without its bit holds none of the
// texts whole inside the block; a place with it may, and is for an exact search to decide.
class CandidateMap {
  public:
    static constexpr std::size_t largestBlock = BlockBits::largestBlock;
    static constexpr std::size_t mostTexts = BlockKernel::mostPairs;

    // One or two texts, none empty; the block's bytes looked at by the kernel.
    CandidateMap(std::initializer_list<std::string_view> texts,
                 const BlockKernel& kernel = fastestKernel());

    // A fast path: see doc/performance.md.
    // A block of at most largestBlock bytes; the map stands for it until the next.
    void map(std::string_view block);
    // A fast path: see doc/performance.md.
    // Whether a text may begin at an offset of the block in [from, to); to is at most
    // the block's size.
    bool anyIn(std::size_t from, std::size_t to) const {
        if (from >= to) {
            return false;
        }
        // A stretch as long as a line of a log nearly always lies in one word's bits.
        const std::uint64_t marks = places_.bitsFrom(from);
        const std::size_t span = to - from;
        if (span < BlockBits::bitsPerWord) {
            return (marks & ((std::uint64_t{1} << span) - 1)) != 0;
        }
        return marks != 0 || anyInLongStretch(from + BlockBits::bitsPerWord, to);
    }

    // The first place at or after `from` where a text may begin; the block's size if none.
    std::size_t firstFrom(std::size_t from) const { return places_.firstSetFrom(from, size_); }

    // The places from `from` (below the block's size) on, a bit each, as far as 64 on:
    // bit i stands for from + i, and none is set past the block's end.
    std::uint64_t placesFrom(std::size_t from) const { return places_.bitsFrom(from); }

  private:
    bool anyInLongStretch(std::size_t from, std::size_t to) const;

    // Each text's first byte and its probe byte, the text's length their reach.
    std::array<BytePair, mostTexts> texts_{};
    std::size_t textCount_ = 0;
    const BlockKernel* kernel_;
    BlockBits places_;
    std::size_t size_ = 0;
};

}  // namespace fchron
