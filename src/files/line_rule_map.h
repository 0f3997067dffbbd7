#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/block_bits.h"
#include "text/block_kernel.h"

namespace fchron {

// Where the bytes that a line rule acts on stand in one block of input: CR, LF, 0x00,
// and Ctrl-Z unless it is data (from a character device). The block is looked at once
// when it arrives; each line of it then costs a look at a few bits, not a search.
class LineRuleMap {
  public:
    static constexpr std::size_t largestBlock = BlockBits::largestBlock;

    // The block's bytes looked at by the kernel.
    explicit LineRuleMap(const BlockKernel& kernel = fastestKernel()) : kernel_(&kernel) {}

    // A fast path: see doc/performance.md.
    // A block of at most largestBlock bytes.
    void map(std::string_view block, bool ctrlZIsData);
    // A fast path: see doc/performance.md.
    // The offset of the first rule byte at or after from; the block's size if none.
    // Asked once or more for every line, so it is written here, to be taken in.
    std::size_t next(std::size_t from) const { return bits_.firstSetFrom(from, size_); }

    // The rule bytes from a place of the block on, one after the other, for a reader that
    // goes forward through the block line by line: the bits of one word are kept and
    // taken out as their bytes are passed, so that the next needs no window of two words.
    // A fast path: see doc/performance.md.
    class Walk {
      public:
        Walk(const LineRuleMap& map, std::size_t from) : map_(map) { moveTo(from); }

        // The first rule byte at or after the place walked to; the block's size if none.
        std::size_t first() {
            while (bits_ == 0) {
                if (++word_ >= BlockBits::wordsOf(map_.size_)) {
                    return map_.size_;
                }
                bits_ = map_.bits_.word(word_);
            }
            return word_ * BlockBits::bitsPerWord +
                   static_cast<std::size_t>(std::countr_zero(bits_));
        }

        // On past a CR LF whose CR at `at` is first(): its two bits are the lowest left,
        // unless the LF begins the next word.
        void passLineEnd(std::size_t at) {
            if (at % BlockBits::bitsPerWord != BlockBits::bitsPerWord - 1) {
                bits_ &= bits_ - 1;
                bits_ &= bits_ - 1;
            } else {
                moveTo(at + 2);
            }
        }

      private:
        void moveTo(std::size_t from) {
            word_ = from / BlockBits::bitsPerWord;
            bits_ = word_ < BlockBits::wordsOf(map_.size_)
                        ? map_.bits_.word(word_) & ~std::uint64_t{0}
                                                       << from % BlockBits::bitsPerWord
                        : 0;
        }

        const LineRuleMap& map_;
        std::size_t word_ = 0;
        std::uint64_t bits_ = 0;
    };

  private:
    const BlockKernel* kernel_;
    BlockBits bits_;
    std::size_t size_ = 0;
};

}  // namespace fchron
