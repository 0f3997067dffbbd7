// The SSE2 kernel: sixteen bytes a compare, which every x86-64 processor has. Built only
// where the target has SSE2.

#include "text/block_kernel.h"

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "text/block_kernel_walk.h"

namespace fchron {

namespace {

__m128i loadChunk(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Sixteen places a compare.
struct Sse2Compares {
    static constexpr std::size_t chunkSize = 16;

    // The four bytes, each sixteen times over.
    struct Bytes {
        __m128i each[4];
    };

    static Bytes bytesHeld(const FourBytes& bytes) {
        return {{_mm_set1_epi8(bytes[0]), _mm_set1_epi8(bytes[1]), _mm_set1_epi8(bytes[2]),
                 _mm_set1_epi8(bytes[3])}};
    }

    static std::uint64_t bytesBits(const char* chunk, const Bytes& bytes) {
        const __m128i chunkBytes = loadChunk(chunk);
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunkBytes, bytes.each[0]),
                                                       _mm_cmpeq_epi8(chunkBytes, bytes.each[1])),
                                          _mm_or_si128(_mm_cmpeq_epi8(chunkBytes, bytes.each[2]),
                                                       _mm_cmpeq_epi8(chunkBytes, bytes.each[3])));
        return static_cast<std::uint16_t>(_mm_movemask_epi8(hits));
    }

    // A pair's two bytes, sixteen times over.
    struct Pair {
        __m128i first;
        __m128i second;
        std::size_t distance;
    };

    static Pair pairHeld(const BytePair& pair) {
        return {_mm_set1_epi8(pair.first), _mm_set1_epi8(pair.second), pair.distance};
    }

    // The pairs' compares are joined before the one movemask.
    template <std::size_t Count>
    static std::uint64_t pairsBits(const char* chunk, const std::array<Pair, Count>& pairs) {
        const __m128i firsts = loadChunk(chunk);
        __m128i hits = _mm_setzero_si128();
#pragma GCC unroll 4
        for (const Pair& pair : pairs) {
            const __m128i seconds = loadChunk(chunk + pair.distance);
            hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(firsts, pair.first),
                                                    _mm_cmpeq_epi8(seconds, pair.second)));
        }
        return static_cast<std::uint16_t>(_mm_movemask_epi8(hits));
    }
};

class Sse2Kernel final : public BlockKernel {
  public:
    std::string_view name() const override { return "sse2"; }

    void markBytes(std::string_view block, const FourBytes& bytes, BlockBits& bits) const override {
        markBytesByChunks<Sse2Compares>(block, bytes, bits);
    }

    void markPairs(std::string_view block, std::span<const BytePair> pairs,
                   BlockBits& bits) const override {
        markPairsByChunks<Sse2Compares>(block, pairs, bits);
    }

    // Sixteen places at a time: a line searched nearly always holds no candidate at all.
    // The last chunk is moved back to end on the last place, the places it repeats left
    // out.
    std::size_t findPair(std::string_view text, const BytePair& pair,
                         std::size_t from) const override {
        constexpr std::size_t chunkSize = Sse2Compares::chunkSize;
        const std::size_t places = pair.placesIn(text.size());
        if (places < from || places - from < chunkSize) {
            return portableKernel().findPair(text, pair, from);
        }
        const std::array<Sse2Compares::Pair, 1> one{Sse2Compares::pairHeld(pair)};
        for (std::size_t at = from; at < places; at += chunkSize) {
            const std::size_t chunk = std::min(at, places - chunkSize);
            const std::uint64_t bits =
                Sse2Compares::pairsBits(text.data() + chunk, one) >> (at - chunk);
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
