#include "console/screen_grid.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fchron {

namespace {

bool writeCellByCell(Cell* cells, std::string_view text, std::uint8_t attribute) {
    bool changed = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Cell wanted{text[i], attribute};
        if (!(cells[i] == wanted)) {
            cells[i] = wanted;
            changed = true;
        }
    }
    return changed;
}

#if defined(__SSE2__)
// Eight cells at a time: the text's bytes interleaved with the attribute are the
// cells themselves, a character byte and then an attribute byte each.
static_assert(sizeof(Cell) == 2 && offsetof(Cell, character) == 0 &&
              offsetof(Cell, attribute) == 1);
constexpr std::size_t cellsAtOnce = 8;

// For a text of at least eight bytes. The last eight cells are written last, and may
// overlap the eight before: writing a cell twice with the same value changes nothing.
bool writeEightAtATime(Cell* cells, std::string_view text, std::uint8_t attribute) {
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
#endif

}  // namespace

bool ScreenGrid::writeCells(Cell* cells, std::string_view text, std::uint8_t attribute) {
#if defined(__SSE2__)
    if (text.size() >= cellsAtOnce) {
        return writeEightAtATime(cells, text, attribute);
    }
#endif
    return writeCellByCell(cells, text, attribute);
}

}  // namespace fchron
