#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace fchron {

// One bit for each byte of a block of at most largestBlock bytes, kept in 64-bit words,
// so that the bits of a stretch as long as a line are taken out in one piece. A block
// is a disk block of 512 bytes, or as much of a disk file as the host holds read ahead.
class BlockBits {
  public:
    static constexpr std::size_t largestBlock = 16384;
    static constexpr std::size_t bitsPerWord = 64;
    static constexpr std::size_t wordCount = largestBlock / bitsPerWord;

    // Before a block of `size` bytes: its words and the one after it are cleared, the
    // words past them are not looked at until a larger block clears them.
    void clear(std::size_t size) { clearFrom(0, size); }
    // The same for the words from the one of place `from` on only: a kernel that writes
    // the words before it whole need not clear them first.
    void clearFrom(std::size_t from, std::size_t size) {
        const std::size_t first = from / bitsPerWord;
        const std::size_t end = std::min(size / bitsPerWord + 2, words_.size());
        if (first < end) {
            std::fill_n(words_.begin() + static_cast<std::ptrdiff_t>(first), end - first, 0);
        }
    }
    // The number of words that hold the bits of a block of `size` bytes.
    static constexpr std::size_t wordsOf(std::size_t size) {
        return (size + bitsPerWord - 1) / bitsPerWord;
    }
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
    std::uint64_t bitsFrom(std::size_t from) const {
        const std::size_t index = from / bitsPerWord;
        const std::size_t shift = from % bitsPerWord;
        return words_[index] >> shift | (words_[index + 1] << 1) << (bitsPerWord - 1 - shift);
    }

    // The first set bit at or after `from` in a block of `size` bytes; `size` if none. A
    // stretch as long as a line of the log nearly always finds it in one window.
    std::size_t firstSetFrom(std::size_t from, std::size_t size) const {
        if (from >= size) {
            return size;
        }
        const std::uint64_t bits = bitsFrom(from);
        if (bits != 0) {
            return from + static_cast<std::size_t>(std::countr_zero(bits));
        }
        return firstSetAfterWord(from / bitsPerWord, size);
    }

  private:
    // The first set bit in the words after `word`; `size` if none.
    std::size_t firstSetAfterWord(std::size_t word, std::size_t size) const {
        for (std::size_t later = word + 1; later < wordsOf(size); ++later) {
            if (words_[later] != 0) {
                return later * bitsPerWord +
                       static_cast<std::size_t>(std::countr_zero(words_[later]));
            }
        }
        return size;
    }

    std::array<std::uint64_t, wordCount + 1> words_{};
};

}  // namespace fchron
