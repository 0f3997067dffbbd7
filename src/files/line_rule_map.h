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

  private:
    const BlockKernel* kernel_;
    BlockBits bits_;
    std::size_t size_ = 0;
};

}  // namespace fchron
