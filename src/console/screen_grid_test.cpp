#include "console/screen_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fchron {
namespace {

// A grid whose every cell differs from its neighbours, so that a cell written where it
// should not be shows.
ScreenGrid patternedGrid() {
    ScreenGrid grid(80, 25);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            grid.at(row, column) = Cell{static_cast<char>('A' + (row + column) % 26),
                                        static_cast<std::uint8_t>(column % 16)};
        }
    }
    return grid;
}

std::string textOfLength(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

// Spans shorter and longer than the eight cells written together, at the start, the
// middle and the end of a row: exactly the span's cells get the text and attribute.
TEST(ScreenGridTest, AWrittenSpanChangesItsCellsAndNoOthers) {
    for (std::size_t length = 0; length <= 20; ++length) {
        for (const int column : {1, 7, 80 - static_cast<int>(length) + 1}) {
            SCOPED_TRACE(testing::Message() << length << " cells from column " << column);
            ScreenGrid grid = patternedGrid();
            const ScreenGrid before = grid;
            const std::string text = textOfLength(length);
            EXPECT_EQ(grid.writeSpan(3, column, text, 0x8E), length > 0);
            for (int row = 1; row <= 25; ++row) {
                for (int at = 1; at <= 80; ++at) {
                    const bool inRun =
                        row == 3 && at >= column && at < column + static_cast<int>(length);
                    const Cell expected =
                        inRun ? Cell{text[static_cast<std::size_t>(at - column)], 0x8E}
                              : before.at(row, at);
                    ASSERT_EQ(grid.at(row, at), expected) << row << "," << at;
                }
            }
        }
    }
}

// Whether anything changed is what decides a frame: a span that rewrites what the cells
// hold is no change; one character or one attribute that differs, wherever, is.
TEST(ScreenGridTest, ASpanTellsWhetherAnyCellChanged) {
    for (std::size_t length = 1; length <= 20; ++length) {
        const std::string text = textOfLength(length);
        ScreenGrid grid(80, 25);
        grid.writeSpan(6, 15, text, 14);
        EXPECT_FALSE(grid.writeSpan(6, 15, text, 14)) << length;
        for (std::size_t differs = 0; differs < length; ++differs) {
            std::string other = text;
            other[differs] = '#';
            EXPECT_TRUE(grid.writeSpan(6, 15, other, 14)) << length << ", byte " << differs;
            EXPECT_TRUE(grid.writeSpan(6, 15, text, 14)) << length << ", byte " << differs;
            grid.at(6, 15 + static_cast<int>(differs)).attribute = 12;
            EXPECT_TRUE(grid.writeSpan(6, 15, text, 14)) << length << ", attribute " << differs;
        }
    }
}

// Cells made already (a replayed status text) are written the same way: only a
// difference, wherever it is, is a change, and afterwards the row holds them all.
TEST(ScreenGridTest, CellsWrittenAsTheyAreTellWhetherAnyChanged) {
    for (std::size_t length = 0; length <= 20; ++length) {
        std::vector<Cell> cells;
        for (const char c : textOfLength(length)) {
            cells.push_back(Cell{c, 14});
        }
        ScreenGrid grid(80, 25);
        EXPECT_EQ(grid.writeCells(6, 15, cells.data(), length), length > 0) << length;
        EXPECT_FALSE(grid.writeCells(6, 15, cells.data(), length)) << length;
        for (std::size_t differs = 0; differs < length; ++differs) {
            const int column = 15 + static_cast<int>(differs);
            grid.at(6, column).attribute = 12;
            EXPECT_TRUE(grid.writeCells(6, 15, cells.data(), length)) << length << ", " << differs;
            for (std::size_t at = 0; at < length; ++at) {
                ASSERT_EQ(grid.at(6, 15 + static_cast<int>(at)), cells[at]) << length << ", " << at;
            }
            EXPECT_EQ(grid.at(6, 14), Cell{});
            EXPECT_EQ(grid.at(6, 15 + static_cast<int>(length)), Cell{});
        }
    }
}

// Every write reaches the cells of its own rows and no others: a write that changes a
// cell says so and leaves the rows outside as they were, and one that rewrites what the
// cells hold changes nothing.
TEST(ScreenGridTest, AWriteChangesTheCellsOfItsRowsAndNoOthers) {
    const std::vector<Cell> cells(12, Cell{'c', 14});
    struct Case {
        const char* name;
        std::function<void(ScreenGrid&)> write;
        int firstChanged;  // the rows whose cells change; 0 for none
        int lastChanged;
    };
    const Case cases[] = {
        {"a span that changes", [](ScreenGrid& g) { g.writeSpan(6, 3, "differs", 14); }, 6, 6},
        {"a span as it stands", [](ScreenGrid& g) { g.writeSpan(6, 3, "in place", 14); }, 0, 0},
        {"a long span that changes",
         [](ScreenGrid& g) { g.writeSpan(6, 3, "in place but longer", 14); }, 6, 6},
        {"cells that change", [&](ScreenGrid& g) { g.writeCells(6, 30, cells.data(), 12); }, 6, 6},
        {"cells as they stand",
         [](ScreenGrid& g) {
             const ScreenGrid& shown = g;
             const std::vector<Cell> same(&shown.at(6, 3), &shown.at(6, 3) + 8);
             g.writeCells(6, 3, same.data(), same.size());
         },
         0, 0},
        {"one cell reached for writing", [](ScreenGrid& g) { g.at(6, 80).character = 'z'; }, 6, 6},
        {"a fill", [](ScreenGrid& g) { g.fill(Cell{}); }, 1, 25},
        {"a scroll", [](ScreenGrid& g) { g.scrollUp(4, 9, Cell{}); }, 4, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenGrid grid = patternedGrid();
        grid.writeSpan(6, 3, "in place", 14);
        const ScreenGrid before = grid;
        c.write(grid);
        for (int row = 1; row <= 25; ++row) {
            bool changed = false;
            for (int column = 1; column <= 80; ++column) {
                changed = changed || !(grid.at(row, column) == before.at(row, column));
            }
            EXPECT_EQ(changed, c.firstChanged > 0 && row >= c.firstChanged && row <= c.lastChanged)
                << row;
        }
    }
}

}  // namespace
}  // namespace fchron
