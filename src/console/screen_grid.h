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
    bool writeRun(int row, int column, std::string_view text, std::uint8_t attribute) {
        Cell* const cells = &at(row, column);
        if (text.size() >= longRun) {
            return writeLongRun(cells, text, attribute);
        }
        return writeCellByCell(cells, text, attribute);
    }

    // Writes count cells into row from column on, the same way.
    bool writeCells(int row, int column, const Cell* from, std::size_t count) {
        return copyChangedCells(&at(row, column), from, count);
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
    static constexpr std::size_t longRun = 8;

    // The spinner and the count are a few cells: for them a plain loop is the least work.
    static bool writeCellByCell(Cell* cells, std::string_view text, std::uint8_t attribute) {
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

    static bool copyCellByCell(Cell* cells, const Cell* from, std::size_t count) {
        bool changed = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!(cells[i] == from[i])) {
                cells[i] = from[i];
                changed = true;
            }
        }
        return changed;
    }

    // For a text of at least longRun bytes.
    static bool writeLongRun(Cell* cells, std::string_view text, std::uint8_t attribute);
    static bool copyChangedCells(Cell* cells, const Cell* from, std::size_t count);

    int index(int row, int column) const { return (row - 1) * width_ + (column - 1); }

    int width_;
    int height_;
    std::vector<Cell> cells_;
};

}  // namespace fchron
