#include "console/screen_grid.h"

#include <cstddef>

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
#include <emmintrin.h>
#endif

namespace fchron {

#if defined(__SSE2__) && !defined(FCHRON_SCALAR)
// Eight cells at a time: the text's bytes interleaved with the attribute are the
// cells themselves, a character byte and then an attribute byte each.
static_assert(sizeof(Cell) == 2 && offsetof(Cell, character) == 0 &&
              offsetof(Cell, attribute) == 1);

namespace {

constexpr std::size_t cellsAtOnce = 8;

__m128i wantedCells(std::string_view text, std::size_t at, __m128i attributes) {
    const __m128i characters = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text.data() + at));
    return _mm_unpacklo_epi8(characters, attributes);
}

}  // namespace

// The cells are compared first and written only when one differs: the status screen's
// texts are nearly always in place already. The last eight cells come last, and
// may overlap the eight before. Storing cells that the next, overlapping
// load reads again would also stall that load.
bool ScreenGrid::writeLongSpan(Cell* cells, std::string_view text, std::uint8_t attribute) {
    static_assert(longSpan >= cellsAtOnce);
    const __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute));
    __m128i differences = _mm_setzero_si128();
    for (std::size_t at = 0; at < text.size(); at += cellsAtOnce) {
        at = std::min(at, text.size() - cellsAtOnce);
        const __m128i shown = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at));
        differences =
            _mm_or_si128(differences, _mm_xor_si128(shown, wantedCells(text, at, attributes)));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(differences, _mm_setzero_si128())) == 0xFFFF) {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); at += cellsAtOnce) {
        at = std::min(at, text.size() - cellsAtOnce);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + at), wantedCells(text, at, attributes));
    }
    return true;
}

#else
bool ScreenGrid::writeLongSpan(Cell* cells, std::string_view text, std::uint8_t attribute) {
    return writeCellByCell(cells, text, attribute);
}
#endif

}  // namespace fchron
