#include "console/screen_grid.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fchron {

#if defined(__SSE2__)
// Eight cells at a time: the text's bytes interleaved with the attribute are the
// cells themselves, a character byte and then an attribute byte each. The last eight
// cells are written last, and may overlap the eight before: writing a cell twice with
// the same value changes nothing.
static_assert(sizeof(Cell) == 2 && offsetof(Cell, character) == 0 &&
              offsetof(Cell, attribute) == 1);

bool ScreenGrid::writeLongRun(Cell* cells, std::string_view text, std::uint8_t attribute) {
    constexpr std::size_t cellsAtOnce = 8;
    static_assert(longRun >= cellsAtOnce);
    const __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute));
    __m128i differences = _mm_setzero_si128();
    for (std::size_t at = 0; at < text.size(); at += cellsAtOnce) {
        at = std::min(at, text.size() - cellsAtOnce);
        const __m128i characters =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i wanted = _mm_unpacklo_epi8(characters, attributes);
        auto* const where = reinterpret_cast<__m128i*>(cells + at);
        differences = _mm_or_si128(differences, _mm_xor_si128(_mm_loadu_si128(where), wanted));
        _mm_storeu_si128(where, wanted);
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differences, _mm_setzero_si128())) != 0xFFFF;
}
#else
bool ScreenGrid::writeLongRun(Cell* cells, std::string_view text, std::uint8_t attribute) {
    return writeCellByCell(cells, text, attribute);
}
#endif

}  // namespace fchron
