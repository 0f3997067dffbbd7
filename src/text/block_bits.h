#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fchron {

// One bit for each byte of a block of at most largestBlock bytes, kept in 64-bit words,
// so that the bits of a stretch as long as a line are taken out in one piece.
class BlockBits {
  public:
    static constexpr std::size_t largestBlock = 512;
    static constexpr std::size_t bitsPerWord = 64;
    static constexpr std::size_t wordCount = largestBlock / bitsPerWord;

    void clear() { words_.fill(0); }
    void set(std::size_t at) { words_[at / bitsPerWord] |= std::uint64_t{1} << (at % bitsPerWord); }
    // The bits from `at` on, within at's word.
    void add(std::size_t at, std::uint64_t bits) {
        words_[at / bitsPerWord] |= bits << (at % bitsPerWord);
    }
    // Up to 64 bits from `at` on, into at's word and the next; none past the block.
    void addSpanning(std::size_t at, std::uint64_t bits) {
        const std::size_t index = at / bitsPerWord;
        const std::size_t shift = at % bitsPerWord;
        words_[index] |= bits << shift;
        words_[index + 1] |= (bits >> 1) >> (bitsPerWord - 1 - shift);
    }
    // The word of the bits from `at` on, at a multiple of bitsPerWord, all at once.
    void setWord(std::size_t at, std::uint64_t bits) { words_[at / bitsPerWord] = bits; }
    std::uint64_t word(std::size_t index) const { return words_[index]; }

    // The 64 bits from `from` (below largestBlock) on, out of its word and the next: the
    // word after the last stays empty, so that two words can always be taken. (The next
    // word is shifted in two steps, so that a shift of 64 gives nothing.)
    std::uint64_t window(std::size_t from) const {
        const std::size_t index = from / bitsPerWord;
        const std::size_t shift = from % bitsPerWord;
        return words_[index] >> shift | (words_[index + 1] << 1) << (bitsPerWord - 1 - shift);
    }

  private:
    std::array<std::uint64_t, wordCount + 1> words_{};
};

}  // namespace fchron
