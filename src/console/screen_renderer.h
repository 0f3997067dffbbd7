#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen_grid.h"
#include "platform/clock.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"

namespace fchron {

// Mirrors a ScreenGrid onto the terminal on standard output with ECMA-48 control
// sequences. It keeps a copy of what the terminal shows and draws only the cells
// that differ, at most about 30 frames a second, so that the bytes written follow
// the time a run takes and not the number of console operations it makes.
// While the run draws, it never emits a line feed and never lets the terminal
// scroll: every position is reached with cursor positioning. A terminal smaller
// than the grid shows the grid's top left part, the view; a resize, or a stop and
// continuation of the process, draws the view again in full.
class ScreenRenderer {
  public:
    static constexpr std::int64_t framePeriodMilliseconds = 33;

    ScreenRenderer(StandardOutput& out, Clock& clock, Terminal& terminal);

    // From the first display operation on: the run takes the terminal over, its cursor
    // is hidden, and it is held to show the grid as it stands now.
    void begin(const ScreenGrid& grid);
    bool begun() const { return begun_; }

    // Whatever the terminal shows is unknown from here: the next frame draws every cell.
    void forgetShown();
    // The grid has changed since the last frame.
    void noteChange() { changed_ = true; }
    // Draws the changes when a frame is due: asked at every change of a cell, so the
    // question is asked here, and the drawing done out of line.
    // A fast path: see doc/performance.md.
    void frameIfDue(const ScreenGrid& grid) {
        if (begun_ && changed_ &&
            (!framedOnce_ || clock_.mayHaveReached(lastFrame_ + framePeriodMilliseconds))) {
            drawDueFrame(grid);
        }
    }
    // Draws every change now and flushes.
    void present(const ScreenGrid& grid);
    // Draws every change, places the terminal's cursor at (row, column), shows it,
    // resets the pen, flushes and hands the terminal back.
    void handBack(const ScreenGrid& grid, int row, int column);

  private:
    struct ShownCell {
        Cell cell;
        bool known = false;
    };

    void fitView(const ScreenGrid& grid);
    bool terminalExtendsBeyondView() const;
    void applyTerminalChanges(const ScreenGrid& grid);
    void drawDueFrame(const ScreenGrid& grid);
    void drawFrame(const ScreenGrid& grid);
    bool drawChanges(const ScreenGrid& grid);
    void drawCell(int row, int column, const Cell& cell);
    void moveCursor(int row, int column);
    void setPen(std::uint8_t attribute);
    void sendFrame();
    int lowestTextRow() const;
    void appendHandBack(std::string& to, int row, int column) const;
    void prepareHandBack(bool placeCursor);
    void prepareRetake();
    const ShownCell& shownAt(int row, int column) const {
        return shown_[(row - 1) * shownWidth_ + (column - 1)];
    }

    StandardOutput& out_;
    Clock& clock_;
    Terminal& terminal_;
    bool begun_ = false;
    bool changed_ = false;
    bool framedOnce_ = false;
    std::int64_t lastFrame_ = 0;
    int shownWidth_ = 0;
    std::vector<ShownCell> shown_;
    // The part of the grid the terminal shows, and the terminal's own size.
    int viewRows_ = 0;
    int viewColumns_ = 0;
    int terminalRows_ = 0;
    int terminalColumns_ = 0;
    // The next frame erases the terminal first.
    bool eraseFirst_ = false;
    TerminalChanges pendingChanges_;
    // Where the terminal's cursor stands and which pen it has, when known: sending
    // them again would only cost bytes.
    bool cursorKnown_ = false;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    bool penKnown_ = false;
    std::uint8_t pen_ = 0;
    std::string frame_;
    std::string prepared_;
};

}  // namespace fchron
