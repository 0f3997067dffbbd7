// The AVX2 kernel: thirty-two bytes a compare, on an x86-64 processor that has AVX2. Built
// beside the SSE2 kernel and chosen when the map is made, only where the processor has
// it: this file alone is compiled for AVX2, and none of its functions is shared.

#include "text/block_kernel.h"

#if defined(__x86_64__) && !defined(FCHRON_SCALAR) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// Everything defined below is compiled for AVX2; the headers above, every one the walk
// needs among them, keep their own target.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "text/block_kernel_walk.h"

namespace fchron {

namespace {

__m256i loadChunk(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Thirty-two places a compare.
struct Avx2Compares {
    static constexpr std::size_t chunkSize = 32;

    // The four bytes, each thirty-two times over.
    struct Bytes {
        __m256i each[4];
    };

    static Bytes bytesHeld(const FourBytes& bytes) {
        return {{_mm256_set1_epi8(bytes[0]), _mm256_set1_epi8(bytes[1]), _mm256_set1_epi8(bytes[2]),
                 _mm256_set1_epi8(bytes[3])}};
    }

    static std::uint64_t bytesBits(const char* chunk, const Bytes& bytes) {
        const __m256i chunkBytes = loadChunk(chunk);
        const __m256i hits =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(chunkBytes, bytes.each[0]),
                                            _mm256_cmpeq_epi8(chunkBytes, bytes.each[1])),
                            _mm256_or_si256(_mm256_cmpeq_epi8(chunkBytes, bytes.each[2]),
                                            _mm256_cmpeq_epi8(chunkBytes, bytes.each[3])));
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
    }

    // A pair's two bytes, thirty-two times over.
    struct Pair {
        __m256i first;
        __m256i second;
        std::size_t distance;
    };

    static Pair pairHeld(const BytePair& pair) {
        return {_mm256_set1_epi8(pair.first), _mm256_set1_epi8(pair.second), pair.distance};
    }

    // The pairs' compares are joined before the one movemask.
    template <std::size_t Count>
    static std::uint64_t pairsBits(const char* chunk, const std::array<Pair, Count>& pairs) {
        const __m256i firsts = loadChunk(chunk);
        __m256i hits = _mm256_setzero_si256();
#pragma GCC unroll 4
        for (const Pair& pair : pairs) {
            const __m256i seconds = loadChunk(chunk + pair.distance);
            hits = _mm256_or_si256(hits, _mm256_and_si256(_mm256_cmpeq_epi8(firsts, pair.first),
                                                          _mm256_cmpeq_epi8(seconds, pair.second)));
        }
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
    }
};

class Avx2Kernel final : public BlockKernel {
  public:
    std::string_view name() const override { return "avx2"; }

    void markBytes(std::string_view block, const FourBytes& bytes, BlockBits& bits) const override {
        markBytesByChunks<Avx2Compares>(block, bytes, bits);
    }

    void markPairs(std::string_view block, std::span<const BytePair> pairs,
                   BlockBits& bits) const override {
        markPairsByChunks<Avx2Compares>(block, pairs, bits);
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
