#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "text/block_bits.h"

namespace fchron {

// The four bytes whose places BlockKernel::markBytes marks; where fewer are wanted, one
// of them is given twice.
using FourBytes = std::array<char, 4>;

// A byte and the byte `distance` places on from it, the two bytes a text is first tested
// by. A place is marked only where the `reach` bytes from it lie inside the block: the
// text's length, at least distance + 1.
struct BytePair {
    char first = 0;
    char second = 0;
    std::size_t distance = 0;
    std::size_t reach = 1;

    // The number of places of a block of `size` bytes that the reach fits at.
    constexpr std::size_t placesIn(std::size_t size) const {
        return size >= reach ? size - reach + 1 : 0;
    }
};

// The loops that look at every byte of a block for the block maps, and at the bytes of a
// line for a text searched in it, written once for each kind of compare, a kernel a file:
// the AVX2 kernel for an x86-64 processor that has it, the SSE2 kernel where the target
// has SSE2, and the portable kernel of byte loops, which every target has. The maps and
// the text finder are made with the fastest unless told otherwise, and their tests run
// them with each. No kernel reads a byte outside the bytes it is given. The marking loops
// take a block of at most BlockBits::largestBlock bytes and write its bits whole, as
// after BlockBits::clear for it, so that nobody clears them first: the vector kernels
// write most words at once and clear only the few they mark piece by piece. No place past
// the block's end is marked.
class BlockKernel {
  public:
    static constexpr std::size_t mostPairs = 2;

    // The kernel's name, for the tests' names: "avx2", "sse2", "portable".
    virtual std::string_view name() const = 0;
    // A fast path: see doc/performance.md.
    // Marks every place whose byte is one of `bytes`.
    virtual void markBytes(std::string_view block, const FourBytes& bytes,
                           BlockBits& bits) const = 0;
    // A fast path: see doc/performance.md.
    // Marks every place that holds the first byte of one of `pairs` (at most mostPairs),
    // and that pair's second byte its distance on, where the pair's reach fits.
    virtual void markPairs(std::string_view block, std::span<const BytePair> pairs,
                           BlockBits& bits) const = 0;
    // A fast path: see doc/performance.md.
    // The first place from `from` on that holds the pair's first byte, and its second
    // byte its distance on, where the pair's reach fits in `text`; npos if there is none.
    // The text may be of any length.
    virtual std::size_t findPair(std::string_view text, const BytePair& pair,
                                 std::size_t from) const = 0;

  protected:
    ~BlockKernel() = default;
};

// The kernel of byte loops, which every target builds.
const BlockKernel& portableKernel();
// Its loop of markPairs, which adds the marks to the bits as they are.
void markPairsOneByOne(std::string_view block, std::span<const BytePair> pairs, BlockBits& bits);
// The SSE2 kernel, where the target has SSE2 (every x86-64 processor); else none.
const BlockKernel* sse2Kernel();
// The AVX2 kernel, where the target is x86-64 and this processor has AVX2; else none.
const BlockKernel* avx2Kernel();
// The fastest kernel this processor has: AVX2, else SSE2, else the portable one. Chosen
// once, when it is first asked for.
const BlockKernel& fastestKernel();

}  // namespace fchron
