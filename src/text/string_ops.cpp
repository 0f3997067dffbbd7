#include "text/string_ops.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
#include <emmintrin.h>
#endif

#include "failure/run_failure.h"
#include "text/same_bytes.h"

namespace fchron {
namespace StringOps {

namespace {

// Every new string value goes through here, so that running out of storage is
// reported as the program's own failure and not as a C++ exception.
template <typename Make>
ByteString makeText(Make make) {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        raiseOrdinary(failure::OutOfStringSpace);
    }
}

// Positions and lengths are signed 16-bit numbers; a longer string cannot be
// measured by them, so it is refused like any other out-of-range argument.
std::int16_t lengthOf(std::string_view s) {
    if (s.size() > static_cast<std::size_t>(maxTextLength)) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return static_cast<std::int16_t>(s.size());
}

// The 0-based offset of the first occurrence of a non-empty needle that fits into
// the haystack, or npos, trying the candidates one after the other: candidates are
// found with memchr and most are rejected on their last byte before the whole needle
// is compared.
std::size_t firstOccurrenceByMemchr(std::string_view haystack, std::string_view needle) {
    const char* const text = haystack.data();
    const std::size_t lastCandidate = haystack.size() - needle.size();
    const std::size_t tail = needle.size() - 1;
    std::size_t from = 0;
    while (from <= lastCandidate) {
        const void* hit = std::memchr(text + from, needle.front(), lastCandidate - from + 1);
        if (hit == nullptr) {
            return std::string_view::npos;
        }
        const auto candidate = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
        if (text[candidate + tail] == needle.back() &&
            std::memcmp(text + candidate, needle.data(), tail) == 0) {
            return candidate;
        }
        from = candidate + 1;
    }
    return std::string_view::npos;
}

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
constexpr std::size_t chunkWidth = 16;

// Bit i is set when the candidate at chunk[i] has the needle's first byte, and the
// needle's second probe byte at its place.
unsigned likelyMatches(const char* chunk, std::size_t probe, __m128i first, __m128i second) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    const __m128i probes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + probe));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(probes, second))));
}

// The first of the likely candidates, bit i standing for the candidate at base + i, that
// holds the whole needle; npos if none does. With two of its bytes tested, most such
// candidates are the needle itself.
std::size_t firstConfirmed(const char* text, std::size_t base, std::uint32_t likely,
                           std::string_view needle) {
    for (; likely != 0; likely &= likely - 1) {
        const std::size_t candidate = base + static_cast<std::size_t>(std::countr_zero(likely));
        if (sameBytes(text + candidate, needle.data(), needle.size())) {
            return candidate;
        }
    }
    return std::string_view::npos;
}

// The same search, sixteen candidates at a time: every line of the caller log is
// searched, and most lines hold no candidate at all. The last chunk is moved back
// to end on the last candidate; the candidates it repeats have been rejected already
// and are rejected again.
std::size_t firstOccurrenceByChunks(std::string_view haystack, std::string_view needle,
                                    std::size_t probe) {
    const char* const text = haystack.data();
    const std::size_t candidates = haystack.size() - needle.size() + 1;
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i second = _mm_set1_epi8(needle[probe]);
    for (std::size_t from = 0; from < candidates; from += chunkWidth) {
        const std::size_t at = std::min(from, candidates - chunkWidth);
        const std::size_t found =
            firstConfirmed(text, at, likelyMatches(text + at, probe, first, second), needle);
        if (found != std::string_view::npos) {
            return found;
        }
    }
    return std::string_view::npos;
}
#endif

}  // namespace

ByteString concat(const ByteString& a, const ByteString& b) {
    if (a.size() + b.size() > static_cast<std::size_t>(maxTextLength)) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return makeText([&] {
        ByteString joined;
        joined.reserve(a.size() + b.size());
        joined.append(a).append(b);
        return joined;
    });
}

std::int16_t findText(std::string_view haystack, std::string_view needle) {
    return TextFinder(needle).findIn(haystack);
}

std::int16_t TextFinder::findIn(std::string_view haystack) const {
    if (lengthOf(haystack) == 0) {
        return 0;
    }
    if (needle_.empty()) {
        return 1;
    }
    const std::size_t offset = firstOccurrence(haystack);
    return offset == std::string_view::npos ? 0 : static_cast<std::int16_t>(offset + 1);
}

// The 0-based offset of the first occurrence of the needle, not empty, or npos.
std::size_t TextFinder::firstOccurrence(std::string_view haystack) const {
    if (needle_.size() > haystack.size()) {
        return std::string_view::npos;
    }
#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
    if (haystack.size() - needle_.size() + 1 >= chunkWidth) {
        return firstOccurrenceByChunks(haystack, needle_, probe_);
    }
#endif
    return firstOccurrenceByMemchr(haystack, needle_);
}

std::int16_t textLength(std::string_view s) {
    return lengthOf(s);
}

}  // namespace StringOps
}  // namespace fchron
