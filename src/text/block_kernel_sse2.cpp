// The SSE2 kernel: sixteen bytes a compare, which every x86-64 processor has. Built only
// where the target has SSE2.

#include "text/block_kernel.h"

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace fchron {

namespace {

constexpr std::size_t chunkSize = 16;

__m128i loadChunk(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The four bytes, each sixteen times over.
struct HeldBytes {
    __m128i each[4];
};

HeldBytes held(const FourBytes& bytes) {
    return {{_mm_set1_epi8(bytes[0]), _mm_set1_epi8(bytes[1]), _mm_set1_epi8(bytes[2]),
             _mm_set1_epi8(bytes[3])}};
}

// Bit i is set when chunk[i] is one of the four bytes.
std::uint64_t byteBitsOfChunk(const char* chunk, const HeldBytes& bytes) {
    const __m128i chunkBytes = loadChunk(chunk);
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunkBytes, bytes.each[0]),
                                                   _mm_cmpeq_epi8(chunkBytes, bytes.each[1])),
                                      _mm_or_si128(_mm_cmpeq_epi8(chunkBytes, bytes.each[2]),
                                                   _mm_cmpeq_epi8(chunkBytes, bytes.each[3])));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(hits));
}

// A pair's two bytes, sixteen times over.
struct HeldPair {
    __m128i first;
    __m128i second;
    std::size_t distance;
};

HeldPair held(const BytePair& pair) {
    return {_mm_set1_epi8(pair.first), _mm_set1_epi8(pair.second), pair.distance};
}

// Bit i is set when chunk[i] is the first byte of one of the pairs and chunk[i + distance]
// that pair's second byte: the pairs' compares are joined before the one movemask.
template <std::size_t Count>
std::uint64_t pairBitsOfChunk(const char* chunk, const std::array<HeldPair, Count>& pairs) {
    const __m128i firsts = loadChunk(chunk);
    __m128i hits = _mm_setzero_si128();
#pragma GCC unroll 4
    for (const HeldPair& pair : pairs) {
        const __m128i seconds = loadChunk(chunk + pair.distance);
        hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(firsts, pair.first),
                                                _mm_cmpeq_epi8(seconds, pair.second)));
    }
    return static_cast<std::uint16_t>(_mm_movemask_epi8(hits));
}

// The bits of the places [from, places) chunk by chunk; returns where it stopped, fewer
// than a chunk before `places`.
template <typename BitsOfChunk>
std::size_t markChunks(const char* block, std::size_t from, std::size_t places,
                       BitsOfChunk bitsOfChunk, BlockBits& bits) {
    std::size_t at = from;
    for (; at + chunkSize <= places; at += chunkSize) {
        bits.add(at, bitsOfChunk(block + at));
    }
    return at;
}

// The bits of the places [0, places) of a block by whole chunks: a word at a time from
// four chunks put together before it is stored, then chunk by chunk. Returns where it
// stopped, fewer than a chunk before `places`.
template <typename BitsOfChunk>
std::size_t markWholeChunks(const char* block, std::size_t places, BitsOfChunk bitsOfChunk,
                            BlockBits& bits) {
    std::size_t at = 0;
    for (; at + BlockBits::bitsPerWord <= places; at += BlockBits::bitsPerWord) {
        const char* const word = block + at;
        bits.setWord(at, bitsOfChunk(word) | bitsOfChunk(word + chunkSize) << 16 |
                             bitsOfChunk(word + 2 * chunkSize) << 32 |
                             bitsOfChunk(word + 3 * chunkSize) << 48);
    }
    return markChunks(block, at, places, bitsOfChunk, bits);
}

// The bits of the places [from, places), places at least one chunk: chunk by chunk, and
// the last chunk moved back to end on the last place (the places it repeats get the same
// bits again). A data-dependent test for each place left would be guessed wrong a few
// times a block.
template <typename BitsOfChunk>
void markChunksToEnd(const char* block, std::size_t from, std::size_t places,
                     BitsOfChunk bitsOfChunk, BlockBits& bits) {
    if (markChunks(block, from, places, bitsOfChunk, bits) < places) {
        const std::size_t last = places - chunkSize;
        bits.addSpanning(last, bitsOfChunk(block + last));
    }
}

// The pairs' places by chunks: the places that every pair's reach fits at, all pairs
// together, then each pair's last places by its own chunks, a shorter reach fitting at
// places a longer does not. The number of pairs is known here, so that the loop holds
// no loop over them.
template <std::size_t Count>
void markPairsOf(std::string_view block, std::span<const BytePair, Count> pairs, BlockBits& bits) {
    std::array<HeldPair, Count> heldPairs{};
    std::size_t longest = 0;
    for (std::size_t p = 0; p < Count; ++p) {
        heldPairs[p] = held(pairs[p]);
        longest = std::max(longest, pairs[p].reach);
    }
    const char* const bytes = block.data();
    const std::size_t at = markWholeChunks(
        bytes, BytePair{.reach = longest}.placesIn(block.size()),
        [&heldPairs](const char* chunk) { return pairBitsOfChunk(chunk, heldPairs); }, bits);
    for (std::size_t p = 0; p < Count; ++p) {
        const std::size_t places = pairs[p].placesIn(block.size());
        if (places < chunkSize) {
            portableKernel().markPairs(block, pairs.subspan(p, 1), bits);
        } else {
            const std::array<HeldPair, 1> one{heldPairs[p]};
            markChunksToEnd(
                bytes, at, places,
                [&one](const char* chunk) { return pairBitsOfChunk(chunk, one); }, bits);
        }
    }
}

class Sse2Kernel final : public BlockKernel {
  public:
    std::string_view name() const override { return "sse2"; }

    void markBytes(std::string_view block, const FourBytes& bytes, BlockBits& bits) const override {
        if (block.size() < chunkSize) {
            portableKernel().markBytes(block, bytes, bits);
            return;
        }
        const HeldBytes heldBytes = held(bytes);
        auto bitsOfChunk = [&heldBytes](const char* chunk) {
            return byteBitsOfChunk(chunk, heldBytes);
        };
        const std::size_t at = markWholeChunks(block.data(), block.size(), bitsOfChunk, bits);
        markChunksToEnd(block.data(), at, block.size(), bitsOfChunk, bits);
    }

    void markPairs(std::string_view block, std::span<const BytePair> pairs,
                   BlockBits& bits) const override {
        if (pairs.size() == 2) {
            markPairsOf(block, pairs.first<2>(), bits);
        } else if (pairs.size() == 1) {
            markPairsOf(block, pairs.first<1>(), bits);
        }
    }

    // Sixteen places at a time: a line searched nearly always holds no candidate at all.
    // The last chunk is moved back to end on the last place, the places it repeats left
    // out.
    std::size_t findPair(std::string_view text, const BytePair& pair,
                         std::size_t from) const override {
        const std::size_t places = pair.placesIn(text.size());
        if (places < from || places - from < chunkSize) {
            return portableKernel().findPair(text, pair, from);
        }
        const std::array<HeldPair, 1> one{held(pair)};
        for (std::size_t at = from; at < places; at += chunkSize) {
            const std::size_t chunk = std::min(at, places - chunkSize);
            const std::uint64_t bits = pairBitsOfChunk(text.data() + chunk, one) >> (at - chunk);
            if (bits != 0) {
                return at + static_cast<std::size_t>(std::countr_zero(bits));
            }
        }
        return std::string_view::npos;
    }
};

}  // namespace

const BlockKernel* sse2Kernel() {
    static constexpr Sse2Kernel kernel;
    return &kernel;
}

}  // namespace fchron

#else

namespace fchron {

const BlockKernel* sse2Kernel() {
    return nullptr;
}

}  // namespace fchron

#endif
