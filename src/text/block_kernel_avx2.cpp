// The AVX2 kernel: thirty-two bytes a compare, on an x86-64 processor that has AVX2. Built
// beside the SSE2 kernel and chosen when the map is made, only where the processor has
// it: this file alone is compiled for AVX2, and none of its functions is shared.

#include "text/block_kernel.h"

#if defined(__x86_64__) && !defined(FCHRON_SCALAR) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>

// Everything defined below is compiled for AVX2; the headers above keep their own target.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace fchron {

namespace {

constexpr std::size_t chunkSize = 32;

__m256i loadChunk(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The four bytes, each thirty-two times over.
struct HeldBytes {
    __m256i each[4];
};

HeldBytes held(const FourBytes& bytes) {
    return {{_mm256_set1_epi8(bytes[0]), _mm256_set1_epi8(bytes[1]), _mm256_set1_epi8(bytes[2]),
             _mm256_set1_epi8(bytes[3])}};
}

// Bit i is set when chunk[i] is one of the four bytes.
std::uint64_t byteBitsOfChunk(const char* chunk, const HeldBytes& bytes) {
    const __m256i chunkBytes = loadChunk(chunk);
    const __m256i hits =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(chunkBytes, bytes.each[0]),
                                        _mm256_cmpeq_epi8(chunkBytes, bytes.each[1])),
                        _mm256_or_si256(_mm256_cmpeq_epi8(chunkBytes, bytes.each[2]),
                                        _mm256_cmpeq_epi8(chunkBytes, bytes.each[3])));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

// A pair's two bytes, thirty-two times over.
struct HeldPair {
    __m256i first;
    __m256i second;
    std::size_t distance;
};

HeldPair held(const BytePair& pair) {
    return {_mm256_set1_epi8(pair.first), _mm256_set1_epi8(pair.second), pair.distance};
}

// Bit i is set when chunk[i] is the first byte of one of the pairs and chunk[i + distance]
// that pair's second byte: the pairs' compares are joined before the one movemask.
template <std::size_t Count>
std::uint64_t pairBitsOfChunk(const char* chunk, const std::array<HeldPair, Count>& pairs) {
    const __m256i firsts = loadChunk(chunk);
    __m256i hits = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (const HeldPair& pair : pairs) {
        const __m256i seconds = loadChunk(chunk + pair.distance);
        hits = _mm256_or_si256(hits, _mm256_and_si256(_mm256_cmpeq_epi8(firsts, pair.first),
                                                      _mm256_cmpeq_epi8(seconds, pair.second)));
    }
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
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

// The bits of the places [0, places) by whole chunks: a word at a time from two chunks put
// together before it is stored, then chunk by chunk. Returns where it stopped, fewer than
// a chunk before `places`.
template <typename BitsOfChunk>
std::size_t markWholeChunks(const char* block, std::size_t places, BitsOfChunk bitsOfChunk,
                            BlockBits& bits) {
    std::size_t at = 0;
    for (; at + BlockBits::bitsPerWord <= places; at += BlockBits::bitsPerWord) {
        const char* const word = block + at;
        bits.setWord(at, bitsOfChunk(word) | bitsOfChunk(word + chunkSize) << 32);
    }
    return markChunks(block, at, places, bitsOfChunk, bits);
}

// The bits of the places [from, places), places at least one chunk: chunk by chunk, and
// the last chunk moved back to end on the last place (the places it repeats get the same
// bits again).
template <typename BitsOfChunk>
void markChunksToEnd(const char* block, std::size_t from, std::size_t places,
                     BitsOfChunk bitsOfChunk, BlockBits& bits) {
    if (markChunks(block, from, places, bitsOfChunk, bits) < places) {
        const std::size_t last = places - chunkSize;
        bits.addSpanning(last, bitsOfChunk(block + last));
    }
}

// The pairs' places by chunks: the places that every pair's reach fits at, all pairs
// together, then each pair's last places by its own chunks. A pair with fewer places than
// a chunk is left to the portable loop.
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

class Avx2Kernel final : public BlockKernel {
  public:
    std::string_view name() const override { return "avx2"; }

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

    // A line searched is most often shorter than two chunks of 32: the SSE2 kernel's
    // sixteen places at a time serve it better.
    std::size_t findPair(std::string_view text, const BytePair& pair,
                         std::size_t from) const override {
        return sse2Kernel()->findPair(text, pair, from);
    }
};

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const BlockKernel* avx2Kernel() {
    static constexpr Avx2Kernel kernel;
    return __builtin_cpu_supports("avx2") ? &kernel : nullptr;
}

}  // namespace fchron

#else

namespace fchron {

const BlockKernel* avx2Kernel() {
    return nullptr;
}

}  // namespace fchron

#endif
