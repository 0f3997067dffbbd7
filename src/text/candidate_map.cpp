#include "text/candidate_map.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
#include <emmintrin.h>
#endif
#if defined(FCHRON_AVX2_CHOICE)
#include <immintrin.h>
#endif

namespace fchron {

namespace {

// The last byte of the text that differs from its first, so that a text such as
// " on at " is not looked for as every pair of spaces six apart; 0 for a text of one
// byte, whose first byte is then tested twice.
std::size_t probeOf(std::string_view text) {
    std::size_t probe = text.size() - 1;
    while (probe > 0 && text[probe] == text.front()) {
        --probe;
    }
    return probe;
}

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
constexpr std::size_t chunkSize = 16;

// A text's two tested bytes, sixteen times over.
struct ProbeBytes {
    __m128i first;
    __m128i second;
    std::size_t probe;
};

// Bit i is set when chunk[i] is the first byte of one of the texts and chunk[i + probe]
// that text's probe byte: the texts' compares are joined before the one movemask.
template <std::size_t Count>
std::uint64_t candidatesOfChunk(const char* chunk, const std::array<ProbeBytes, Count>& texts) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    __m128i hits = _mm_setzero_si128();
#pragma GCC unroll 4
    for (const ProbeBytes& text : texts) {
        const __m128i probes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + text.probe));
        hits = _mm_or_si128(hits, _mm_and_si128(_mm_cmpeq_epi8(starts, text.first),
                                                _mm_cmpeq_epi8(probes, text.second)));
    }
    return static_cast<std::uint16_t>(_mm_movemask_epi8(hits));
}

// The candidates of Count texts, a word at a time from four chunks, for the places
// [from, end) rounded down to whole chunks, from at a whole word; returns where it
// stopped. The number of texts is known here, so that the loop holds no loop over them.
template <std::size_t Count>
std::size_t mapChunks(const char* block, std::size_t from, std::size_t end,
                      const std::array<ProbeBytes, Count>& texts, BlockBits& places) {
    std::size_t at = from;
    for (; at + BlockBits::bitsPerWord <= end; at += BlockBits::bitsPerWord) {
        const char* const word = block + at;
        places.setWord(at, candidatesOfChunk(word, texts) |
                               candidatesOfChunk(word + chunkSize, texts) << 16 |
                               candidatesOfChunk(word + 2 * chunkSize, texts) << 32 |
                               candidatesOfChunk(word + 3 * chunkSize, texts) << 48);
    }
    for (; at + chunkSize <= end; at += chunkSize) {
        places.add(at, candidatesOfChunk(block + at, texts));
    }
    return at;
}
#endif

#if defined(FCHRON_AVX2_CHOICE)
// A text's two tested bytes, 32 times over.
struct WideProbeBytes {
    __m256i first;
    __m256i second;
    std::size_t probe;
};

[[gnu::target("avx2")]] WideProbeBytes wideProbeBytesOf(char first, char second,
                                                        std::size_t probe) {
    return {_mm256_set1_epi8(first), _mm256_set1_epi8(second), probe};
}

template <std::size_t Count>
[[gnu::target("avx2")]] std::uint64_t candidatesOfHalfWord(
    const char* bytes, const std::array<WideProbeBytes, Count>& texts) {
    const __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    __m256i hits = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (const WideProbeBytes& text : texts) {
        const __m256i probes =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + text.probe));
        hits = _mm256_or_si256(hits, _mm256_and_si256(_mm256_cmpeq_epi8(starts, text.first),
                                                      _mm256_cmpeq_epi8(probes, text.second)));
    }
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

// mapChunks' whole words, 32 places a compare, on a processor that has them.
template <std::size_t Count>
[[gnu::target("avx2")]] std::size_t mapWordsWithAvx2(const char* block, std::size_t end,
                                                     const std::array<WideProbeBytes, Count>& texts,
                                                     BlockBits& places) {
    // The texts' bytes kept in registers for the whole loop.
    const std::array<WideProbeBytes, Count> held = texts;
    std::size_t at = 0;
    for (; at + BlockBits::bitsPerWord <= end; at += BlockBits::bitsPerWord) {
        places.setWord(at, candidatesOfHalfWord(block + at, held) |
                               candidatesOfHalfWord(block + at + 32, held) << 32);
    }
    return at;
}
#endif

}  // namespace

CandidateMap::CandidateMap(std::initializer_list<std::string_view> texts, Compares compares)
    : wide_(comparesThirtyTwo(compares)) {
    for (const std::string_view text : texts) {
        if (textCount_ < mostTexts && !text.empty()) {
            const std::size_t probe = probeOf(text);
            texts_[textCount_++] = {text.size(), text.front(), probe, text[probe]};
            longest_ = std::max(longest_, text.size());
        }
    }
}

void CandidateMap::map(std::string_view block) {
    const std::size_t size = std::min(block.size(), largestBlock);
    places_.clear(size);
    // Where each text's places are mapped up to.
    std::array<std::size_t, mostTexts> mapped{};
#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
    // Many places at a time, up to where the longest text still fits: a chunk reads its
    // probe bytes up to its last place's, inside the block.
    const std::size_t placesOfAll = size >= longest_ ? size - longest_ + 1 : 0;
    auto probeBytes = [this](std::size_t t) {
        const Probed& text = texts_[t];
        return ProbeBytes{_mm_set1_epi8(text.first), _mm_set1_epi8(text.second), text.probe};
    };
    std::size_t at = 0;
#if defined(FCHRON_AVX2_CHOICE)
    if (wide_) {
        auto wide = [this](std::size_t t) {
            return wideProbeBytesOf(texts_[t].first, texts_[t].second, texts_[t].probe);
        };
        if (textCount_ == 2) {
            at = mapWordsWithAvx2<2>(block.data(), placesOfAll, {wide(0), wide(1)}, places_);
        } else if (textCount_ == 1) {
            at = mapWordsWithAvx2<1>(block.data(), placesOfAll, {wide(0)}, places_);
        }
    }
#endif
    if (textCount_ == 2) {
        at = mapChunks<2>(block.data(), at, placesOfAll, {probeBytes(0), probeBytes(1)}, places_);
    } else if (textCount_ == 1) {
        at = mapChunks<1>(block.data(), at, placesOfAll, {probeBytes(0)}, places_);
    }
    // A shorter text fits at places the longest does not: its own chunks go on from
    // there, and its last places are one chunk moved back to end on its last place (the
    // places it repeats get the same bits again). A data-dependent test for each place
    // left would be guessed wrong a few times a block.
    for (std::size_t t = 0; t < textCount_; ++t) {
        const std::size_t places = size >= texts_[t].size ? size - texts_[t].size + 1 : 0;
        std::size_t from = at;
        for (; from + chunkSize <= places; from += chunkSize) {
            places_.add(from, candidatesOfChunk<1>(block.data() + from, {probeBytes(t)}));
        }
        if (from < places && places >= chunkSize) {
            const std::size_t last = places - chunkSize;
            places_.addSpanning(last, candidatesOfChunk<1>(block.data() + last, {probeBytes(t)}));
            from = places;
        }
        mapped[t] = from;
    }
#endif
    // The rest one place at a time, each text up to where it still fits: only a place
    // with the whole text inside the block can be one of its candidates.
    for (std::size_t t = 0; t < textCount_; ++t) {
        const Probed& text = texts_[t];
        const std::size_t places = size >= text.size ? size - text.size + 1 : 0;
        for (std::size_t place = mapped[t]; place < places; ++place) {
            if (block[place] == text.first && block[place + text.probe] == text.second) {
                places_.set(place);
            }
        }
    }
}

bool CandidateMap::anyInLongStretch(std::size_t from, std::size_t to) const {
    // Stretches shorter than a word, each answered by one window.
    constexpr std::size_t step = BlockBits::bitsPerWord - 1;
    for (; from < to; from += step) {
        if (anyIn(from, std::min(to, from + step))) {
            return true;
        }
    }
    return false;
}

}  // namespace fchron
