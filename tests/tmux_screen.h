#pragma once

#include <string>
#include <vector>

namespace e2e {

// One cell of the terminal as tmux shows it, colours in PC palette numbers.
struct ScreenCell {
    char character = ' ';
    int foreground = -1;  // -1: the terminal's default
    int background = -1;
    bool blink = false;
};

struct TerminalScreen {
    std::vector<std::vector<ScreenCell>> rows;  // rows[0] is row 1
    int cursorRow = 0;                          // 1-based
    int cursorColumn = 0;                       // 1-based
    bool cursorVisible = false;
    int exitCode = -1;
    std::string raw;  // what capture-pane printed

    // The characters of a row (1-based), trailing spaces kept.
    std::string text(int row) const;
    const ScreenCell& at(int row, int column) const { return rows.at(row - 1).at(column - 1); }
};

// Runs the built fchron in `folder` inside a detached tmux session of the given
// size, waits for it to exit and reads the screen back with its colours.
TerminalScreen runInTmux(const std::string& folder, int columns = 80, int rows = 25);

bool tmuxAvailable();

}  // namespace e2e
