#include "files/line_rule_map.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
#include <emmintrin.h>
#endif
#if defined(FCHRON_AVX2_CHOICE)
#include <immintrin.h>
#endif

namespace fchron {

namespace {

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char zeroByte = '\0';
constexpr char ctrlZ = '\x1a';

bool isLineRuleByte(char b, bool ctrlZIsData) {
    return b == carriageReturn || b == lineFeed || b == zeroByte || (b == ctrlZ && !ctrlZIsData);
}

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
constexpr std::size_t chunkSize = 16;

// Bit i is set when chunk[i] is a rule byte. Where Ctrl-Z is data, its place is taken
// by a second look for CR.
std::uint64_t ruleBitsOfChunk(const char* chunk, bool ctrlZIsData) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    const __m128i z = _mm_set1_epi8(ctrlZIsData ? carriageReturn : ctrlZ);
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(carriageReturn)),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(lineFeed))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(zeroByte)), _mm_cmpeq_epi8(bytes, z)));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(hits));
}
#endif

#if defined(FCHRON_AVX2_CHOICE)
[[gnu::target("avx2")]] std::uint64_t ruleBitsOfHalfWord(const char* bytes, __m256i z) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i hits =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(chunk, _mm256_set1_epi8(carriageReturn)),
                                        _mm256_cmpeq_epi8(chunk, _mm256_set1_epi8(lineFeed))),
                        _mm256_or_si256(_mm256_cmpeq_epi8(chunk, _mm256_setzero_si256()),
                                        _mm256_cmpeq_epi8(chunk, z)));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

// The whole words of the block, 32 bytes a compare, on a processor that has them.
[[gnu::target("avx2")]] std::size_t mapWordsWithAvx2(const char* block, std::size_t size,
                                                     bool ctrlZIsData, BlockBits& bits) {
    const __m256i z = _mm256_set1_epi8(ctrlZIsData ? carriageReturn : ctrlZ);
    std::size_t at = 0;
    for (; at + BlockBits::bitsPerWord <= size; at += BlockBits::bitsPerWord) {
        bits.setWord(at, ruleBitsOfHalfWord(block + at, z) | ruleBitsOfHalfWord(block + at + 32, z)
                                                                 << 32);
    }
    return at;
}

#endif

}  // namespace

LineRuleMap::LineRuleMap(Compares compares) : wide_(comparesThirtyTwo(compares)) {}

void LineRuleMap::map(std::string_view block, bool ctrlZIsData) {
    size_ = std::min(block.size(), largestBlock);
    bits_.clear(size_);
    std::size_t at = 0;
#if defined(FCHRON_AVX2_CHOICE)
    if (wide_) {
        at = mapWordsWithAvx2(block.data(), size_, ctrlZIsData, bits_);
    }
#endif
#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
    // A word at a time, from four chunks of sixteen bytes put together before it is
    // stored.
    for (; at + BlockBits::bitsPerWord <= size_; at += BlockBits::bitsPerWord) {
        const char* const word = block.data() + at;
        bits_.setWord(at, ruleBitsOfChunk(word, ctrlZIsData) |
                              ruleBitsOfChunk(word + chunkSize, ctrlZIsData) << 16 |
                              ruleBitsOfChunk(word + 2 * chunkSize, ctrlZIsData) << 32 |
                              ruleBitsOfChunk(word + 3 * chunkSize, ctrlZIsData) << 48);
    }
#endif
    // The rest of a short block, or all of it without vector compares.
    for (; at < size_; ++at) {
        if (isLineRuleByte(block[at], ctrlZIsData)) {
            bits_.set(at);
        }
    }
}

std::size_t LineRuleMap::nextAfterWord(std::size_t word) const {
    constexpr std::size_t bitsPerWord = BlockBits::bitsPerWord;
    for (std::size_t later = word + 1; later < BlockBits::wordsOf(size_); ++later) {
        if (bits_.word(later) != 0) {
            return later * bitsPerWord +
                   static_cast<std::size_t>(std::countr_zero(bits_.word(later)));
        }
    }
    return size_;
}

}  // namespace fchron
