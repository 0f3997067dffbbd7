#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fchron {

// Where the bytes that a line rule acts on stand in one block of input: CR, LF, 0x00,
// and Ctrl-Z unless it is data (from a character device). The block is looked at once
// when it arrives; each line of it then costs a look at a few bits, not a search.
class LineRuleMap {
  public:
    static constexpr std::size_t largestBlock = 512;

    // A block of at most largestBlock bytes.
    void map(std::string_view block, bool ctrlZIsData);
    // The offset of the first rule byte at or after from; the block's size if none.
    // Asked once or more for every line, so it is written here, to be taken in.
    std::size_t next(std::size_t from) const {
        if (from >= size_) {
            return size_;
        }
        // The 64 bits from `from` on, out of its word and the next: a line of the log is
        // shorter than that, so the answer is nearly always there, without a loop. (The
        // next word is shifted in two steps, so that a shift of 64 gives nothing.)
        const std::size_t word = from / bitsPerWord;
        const std::size_t shift = from % bitsPerWord;
        const std::uint64_t window = words_[word] >> shift | (words_[word + 1] << 1)
                                                                 << (bitsPerWord - 1 - shift);
        if (window != 0) {
            return from + static_cast<std::size_t>(std::countr_zero(window));
        }
        return nextAfterWord(word);
    }

  private:
    static constexpr std::size_t bitsPerWord = 64;

    // The first rule byte in the words after word; the block's size if none.
    std::size_t nextAfterWord(std::size_t word) const;

    static constexpr std::size_t wordCount = largestBlock / bitsPerWord;

    // One bit a byte; the word after the last stays empty, so that the 64 bits from
    // any place on can always be taken from two words.
    std::array<std::uint64_t, wordCount + 1> words_{};
    std::size_t size_ = 0;
};

}  // namespace fchron
