#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/block_bits.h"

namespace fchron {

// Where a text may begin in one block of bytes: a bit for every place whose byte is
// the text's first and whose byte a fixed distance on is the text's probe byte. The
// whole block is looked at once, many places at a time; a question about a stretch of
// it then costs a look at a few bits. A place without its bit cannot hold the text,
// whole inside the block; a place with it may, and is for an exact search to decide.
class CandidateMap {
  public:
    static constexpr std::size_t largestBlock = BlockBits::largestBlock;

    // The text is not empty and outlives the map.
    explicit CandidateMap(std::string_view text);

    // A block of at most largestBlock bytes; the map stands for it until the next, and
    // the block stays as it is until then.
    void map(std::string_view block);
    // The offset of the first occurrence of the text lying whole in [from, to) of the
    // block; npos if none does. to is at most the block's size.
    std::size_t find(std::size_t from, std::size_t to) const;
    // Whether the text may begin at an offset of the block in [from, to); to is at most
    // the block's size.
    bool anyIn(std::size_t from, std::size_t to) const {
        if (from >= to) {
            return false;
        }
        // A stretch as long as a line of a log nearly always lies in one window.
        const std::uint64_t window = places_.window(from);
        const std::size_t span = to - from;
        if (span < BlockBits::bitsPerWord) {
            return (window & ((std::uint64_t{1} << span) - 1)) != 0;
        }
        return window != 0 || anyInLongStretch(from + BlockBits::bitsPerWord, to);
    }

  private:
    bool anyInLongStretch(std::size_t from, std::size_t to) const;

    std::string_view text_;
    std::size_t probe_;
    std::string_view block_;
    BlockBits places_;
};

}  // namespace fchron
