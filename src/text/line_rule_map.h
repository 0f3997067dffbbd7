#pragma once

#include <array>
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
    std::size_t next(std::size_t from) const;

  private:
    static constexpr std::size_t bitsPerWord = 64;

    static constexpr std::size_t wordCount = largestBlock / bitsPerWord;

    // One bit a byte; the word after the last stays empty, so that the 64 bits from
    // any place on can always be taken from two words.
    std::array<std::uint64_t, wordCount + 1> words_{};
    std::size_t size_ = 0;
};

}  // namespace fchron
