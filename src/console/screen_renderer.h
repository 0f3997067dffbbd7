#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen_grid.h"
#include "platform/clock.h"
#include "platform/standard_output.h"

namespace fchron {

// Mirrors a ScreenGrid onto the terminal on standard output with ECMA-48 control
// sequences. It keeps a copy of what the terminal shows and draws only the cells
// that differ, at most about 30 frames a second, so that the bytes written follow
// the time a run takes and not the number of console operations it makes.
// It never emits a line feed and never lets the terminal scroll: every position
// is reached with cursor positioning.
class ScreenRenderer {
  public:
    static constexpr std::int64_t framePeriodMilliseconds = 33;

    ScreenRenderer(StandardOutput& out, Clock& clock);

    // From the first display operation on: the terminal's cursor is hidden, and the
    // terminal is taken to show the grid as it stands now.
    void begin(const ScreenGrid& grid);
    bool begun() const { return begun_; }

    // Whatever the terminal shows is unknown from here: the next frame draws every cell.
    void forgetShown();
    // The grid has changed since the last frame.
    void noteChange() { changed_ = true; }
    // Draws the changes when a frame is due.
    void frameIfDue(const ScreenGrid& grid);
    // Draws every change now and flushes.
    void present(const ScreenGrid& grid);
    // Draws every change, places the terminal's cursor at (row, column), shows it,
    // resets the pen and flushes.
    void handBack(const ScreenGrid& grid, int row, int column);

  private:
    struct ShownCell {
        Cell cell;
        bool known = false;
    };

    void drawChanges(const ScreenGrid& grid);
    void drawCell(int row, int column, const Cell& cell);
    void moveCursor(int row, int column);
    void setPen(std::uint8_t attribute);
    void appendNumber(int n);
    void sendFrame();

    StandardOutput& out_;
    Clock& clock_;
    bool begun_ = false;
    bool changed_ = false;
    bool framedOnce_ = false;
    std::int64_t lastFrame_ = 0;
    int shownWidth_ = 0;
    std::vector<ShownCell> shown_;
    // Where the terminal's cursor stands and which pen it has, when known: repeating
    // them would only cost bytes.
    bool cursorKnown_ = false;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    bool penKnown_ = false;
    std::uint8_t pen_ = 0;
    std::string frame_;
};

}  // namespace fchron
