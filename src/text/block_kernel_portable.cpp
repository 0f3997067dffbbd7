// The portable kernel: a byte at a time, in plain C++, on every target.

#include "text/block_kernel.h"

namespace fchron {

namespace {

class PortableKernel final : public BlockKernel {
  public:
    std::string_view name() const override { return "portable"; }

    void markBytes(std::string_view block, const FourBytes& bytes, BlockBits& bits) const override {
        // BlockBits::set only ORs bits in, so marks left from an earlier block would stay without
        // this.
        bits.clear(block.size());
        for (std::size_t at = 0; at < block.size(); ++at) {
            const char b = block[at];
            if (b == bytes[0] || b == bytes[1] || b == bytes[2] || b == bytes[3]) {
                bits.set(at);
            }
        }
    }

    void markPairs(std::string_view block, std::span<const BytePair> pairs,
                   BlockBits& bits) const override {
        // The shared loop below only adds marks, so the clearing has to happen here.
        bits.clear(block.size());
        markPairsOneByOne(block, pairs, bits);
    }

    std::size_t findPair(std::string_view text, const BytePair& pair,
                         std::size_t from) const override {
        // A text of 10 bytes and a reach of 4 give 7 places, 0 to 6; a `from` of 7 or more skips
        // the loop and gives npos.
        const std::size_t places = pair.placesIn(text.size());
        for (std::size_t at = from; at < places; ++at) {
            if (text[at] == pair.first && text[at + pair.distance] == pair.second) {
                return at;
            }
        }
        return std::string_view::npos;
    }
};

}  // namespace

// Makes one pass for each pair; a place that two pairs match is still one bit. The second byte
// read stays inside the block because the reach is at least distance + 1, and a block shorter than
// the reach has no places.
void markPairsOneByOne(std::string_view block, std::span<const BytePair> pairs, BlockBits& bits) {
    for (const BytePair& pair : pairs) {
        const std::size_t places = pair.placesIn(block.size());
        for (std::size_t at = 0; at < places; ++at) {
            if (block[at] == pair.first && block[at + pair.distance] == pair.second) {
                bits.set(at);
            }
        }
    }
}

const BlockKernel& portableKernel() {
    static constexpr PortableKernel kernel;
    return kernel;
}

// A kernel for every block, asked for once: the first map made chooses it for the run.
const BlockKernel& fastestKernel() {
    // A null pointer means that kernel cannot be used here, so the tests run from widest to
    // narrowest. The static is initialised once, even when several threads ask first.
    static const BlockKernel& fastest = avx2Kernel()   ? *avx2Kernel()
                                        : sse2Kernel() ? *sse2Kernel()
                                                       : portableKernel();
    return fastest;
}

}  // namespace fchron
