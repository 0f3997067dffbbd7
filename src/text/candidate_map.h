#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "text/block_bits.h"
#include "text/block_compares.h"

namespace fchron {

// Where one of a few texts may begin in one block of bytes: a bit for every place whose
// byte is a text's first and whose byte a fixed distance on is that text's probe byte.
// The whole block is looked at once, many places at a time; a question about a stretch
// of it then costs a look at a few bits. A place without its bit holds none of the
// texts whole inside the block; a place with it may, and is for an exact search to decide.
class CandidateMap {
  public:
    static constexpr std::size_t largestBlock = BlockBits::largestBlock;
    static constexpr std::size_t mostTexts = 2;

    // One or two texts, none empty.
    CandidateMap(std::initializer_list<std::string_view> texts,
                 Compares compares = Compares::Widest);

    // A block of at most largestBlock bytes; the map stands for it until the next.
    void map(std::string_view block);
    // Whether a text may begin at an offset of the block in [from, to); to is at most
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

    // The places from `from` (below the block's size) on, a bit each, as far as 64 on:
    // bit i stands for from + i, and none is set past the block's end.
    std::uint64_t placesFrom(std::size_t from) const { return places_.window(from); }

  private:
    // A text and the place of its probe byte.
    struct Probed {
        std::size_t size = 0;
        char first = 0;
        std::size_t probe = 0;
        char second = 0;
    };

    bool anyInLongStretch(std::size_t from, std::size_t to) const;

    std::array<Probed, mostTexts> texts_{};
    std::size_t textCount_ = 0;
    std::size_t longest_ = 0;
    bool wide_ = false;  // 32 places a compare
    BlockBits places_;
};

}  // namespace fchron
