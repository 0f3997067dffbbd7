#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/cell.h"

namespace fchron {

// The cells of a text screen, row by row; rows and columns count from 1.
class ScreenGrid {
  public:
    ScreenGrid(int width, int height) : width_(width), height_(height), cells_(width * height) {}

    int width() const { return width_; }
    int height() const { return height_; }

    Cell& at(int row, int column) { return cells_[index(row, column)]; }
    const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

    void fill(Cell blank) { std::fill(cells_.begin(), cells_.end(), blank); }

    // Writes the bytes of text with the attribute into row from column on; the text
    // ends on that row. Whether any cell changed: the status screen writes the same
    // texts over and over, and only a change is worth a frame.
    bool writeSpan(int row, int column, std::string_view text, std::uint8_t attribute) {
        Cell* const cells = &cells_[index(row, column)];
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

    // Writes count cells into row from column on, the same way. The status screen
    // replays its two spans on every line of the log: this is made in line where it
    // replays them, so that each span's few branches are its own and foreseen.
    // A fast path: see doc/performance.md.
    [[gnu::always_inline]] bool writeCells(int row, int column, const Cell* from,
                                           std::size_t count) {
        return copyChangedCells(&cells_[index(row, column)], from, count);
    }

    // Rows first + 1 to last move up one row, row first's content is lost and row last
    // becomes blank; the rows outside first to last are not touched.
    void scrollUp(int first, int last, Cell blank) {
        const auto begin = cells_.begin() + index(first, 1);
        const auto end = cells_.begin() + index(last + 1, 1);
        std::copy(begin + width_, end, begin);
        std::fill(end - width_, end, blank);
    }

  private:
    // Cells made already, as a replayed status text brings them: four cells at a time,
    // then two and one, each group stored only when it differs. The spinner changes one
    // cell of its span on every line; as the groups never overlap, the next replay's loads
    // find each group whole in the one store that wrote it, where a load over two stores
    // would wait for both to reach memory. A span of the status screen is a dozen cells or
    // two: a call of memcmp and of memcpy for it would cost more.
    [[gnu::always_inline]] static bool copyChangedCells(Cell* cells, const Cell* from,
                                                        std::size_t count) {
        bool changed = false;
        std::size_t at = 0;
        for (; count - at >= 4; at += 4) {
            changed = copyGroupIfChanged<std::uint64_t>(cells + at, from + at) || changed;
        }
        if (count - at >= 2) {
            changed = copyGroupIfChanged<std::uint32_t>(cells + at, from + at) || changed;
            at += 2;
        }
        if (count - at >= 1) {
            changed = copyGroupIfChanged<std::uint16_t>(cells + at, from + at) || changed;
        }
        return changed;
    }

    // As many cells as fill a Word, compared and stored as one: a cell is its two bytes.
    static_assert(sizeof(Cell) == 2);
    template <typename Word>
    static bool copyGroupIfChanged(Cell* cells, const Cell* from) {
        Word shown;
        Word wanted;
        std::memcpy(&shown, cells, sizeof shown);
        std::memcpy(&wanted, from, sizeof wanted);
        if (shown == wanted) {
            return false;
        }
        std::memcpy(static_cast<void*>(cells), &wanted, sizeof wanted);
        return true;
    }

    int index(int row, int column) const { return (row - 1) * width_ + (column - 1); }

    int width_;
    int height_;
    std::vector<Cell> cells_;
};

}  // namespace fchron
