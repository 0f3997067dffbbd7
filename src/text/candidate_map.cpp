#include "text/candidate_map.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
#include <emmintrin.h>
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

// Bit i is set when chunk[i] is the first byte and chunk[i + probe] the probe byte.
std::uint64_t candidatesOfChunk(const char* chunk, std::size_t probe, __m128i first,
                                __m128i second) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    const __m128i probes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + probe));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(probes, second))));
}
#endif

}  // namespace

CandidateMap::CandidateMap(std::string_view text) : text_(text), probe_(probeOf(text)) {}

void CandidateMap::map(std::string_view block) {
    places_.clear();
    const std::size_t size = std::min(block.size(), largestBlock);
    block_ = block.substr(0, size);
    // Only a place with the whole text inside the block can be a candidate.
    const std::size_t places = size >= text_.size() ? size - text_.size() + 1 : 0;
    const char first = text_.front();
    const char second = text_[probe_];
    std::size_t at = 0;
#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
    // A chunk of places reads its probe bytes up to the last place's, inside the block.
    const __m128i firsts = _mm_set1_epi8(first);
    const __m128i seconds = _mm_set1_epi8(second);
    // Four chunks make a word, put together before it is stored.
    for (; at + BlockBits::bitsPerWord <= places; at += BlockBits::bitsPerWord) {
        const char* const word = block.data() + at;
        places_.setWord(at,
                        candidatesOfChunk(word, probe_, firsts, seconds) |
                            candidatesOfChunk(word + chunkSize, probe_, firsts, seconds) << 16 |
                            candidatesOfChunk(word + 2 * chunkSize, probe_, firsts, seconds) << 32 |
                            candidatesOfChunk(word + 3 * chunkSize, probe_, firsts, seconds) << 48);
    }
    for (; at + chunkSize <= places; at += chunkSize) {
        places_.add(at, candidatesOfChunk(block.data() + at, probe_, firsts, seconds));
    }
#endif
    for (; at < places; ++at) {
        if (block[at] == first && block[at + probe_] == second) {
            places_.set(at);
        }
    }
}

std::size_t CandidateMap::find(std::size_t from, std::size_t to) const {
    if (to < from + text_.size()) {
        return std::string_view::npos;
    }
    // Only a candidate can be an occurrence; the first that is, is the first occurrence.
    const std::size_t lastPlace = to - text_.size();
    for (std::size_t at = from; at <= lastPlace; at += BlockBits::bitsPerWord) {
        std::uint64_t window = places_.window(at);
        const std::size_t span = lastPlace - at + 1;
        if (span < BlockBits::bitsPerWord) {
            window &= (std::uint64_t{1} << span) - 1;
        }
        for (; window != 0; window &= window - 1) {
            const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(window));
            if (block_.substr(place, text_.size()) == text_) {
                return place;
            }
        }
    }
    return std::string_view::npos;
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
