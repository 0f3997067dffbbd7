#include "console/console.h"

#include <cstdlib>

#include "console/screen_grid.h"
#include "console/screen_renderer.h"
#include "run/run_failure.h"

namespace fchron {

namespace {

constexpr int fallbackWidth = 80;
constexpr int fallbackHeight = 25;
constexpr std::string_view streamLineEndBytes = "\r\n";
constexpr char bell = '\x07';

// Background is never changed by the program, so it stays 0.
std::uint8_t attributeOf(int foreground) {
    return static_cast<std::uint8_t>(foreground % 16 + (foreground >= 16 ? 128 : 0));
}

// A sign character, the digits without leading zeros, one space: at most seven bytes.
std::string_view integerText(std::int16_t n, char (&buffer)[8]) {
    int magnitude = std::abs(static_cast<int>(n));
    char digits[5];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    int length = 0;
    buffer[length++] = n < 0 ? '-' : ' ';
    while (count > 0) {
        buffer[length++] = digits[--count];
    }
    buffer[length++] = ' ';
    return std::string_view(buffer, static_cast<std::size_t>(length));
}

}  // namespace

struct Console::State {
    State(StandardOutput& output, Terminal& host, Clock& clock)
        : out(output), terminal(host), renderer(output, clock) {}

    StandardOutput& out;
    Terminal& terminal;
    ScreenRenderer renderer;
    ScreenGrid grid{fallbackWidth, fallbackHeight};
    bool streamMode = false;
    bool handedBack = false;
    int row = 1;
    int column = 1;  // width + 1 once the last cell of the row has been written
    int foreground = 7;
    std::uint8_t attribute = attributeOf(7);
    // In stream mode the fit test counts the bytes written since the last line end.
    std::int64_t streamColumn = 1;
    // A cell has changed since the renderer was last asked for a frame.
    bool changedSinceFrameCheck = false;
    // The integer text last made: the count rarely changes from one line to the next.
    bool integerKnown = false;
    std::int16_t lastInteger = 0;
    char integerBuffer[8];
    std::string_view lastIntegerText;

    std::string_view integerTextOf(std::int16_t n) {
        if (!integerKnown || n != lastInteger) {
            lastIntegerText = integerText(n, integerBuffer);
            lastInteger = n;
            integerKnown = true;
        }
        return lastIntegerText;
    }

    void forgetShown() {
        renderer.forgetShown();
        changedSinceFrameCheck = true;
    }

    int width() const { return grid.width(); }
    int height() const { return grid.height(); }
    Cell blank() const { return Cell{' ', attribute}; }

    // The terminal is drawn on only in console mode, from the first operation that
    // uses the display on.
    void useDisplay() {
        if (!streamMode && !renderer.begun()) {
            renderer.begin(grid);
        }
    }

    // The status screen rewrites the same cells with the same text for every line of
    // the log; only an operation that changed a cell asks whether a frame is due, so
    // that most operations cost no reading of the clock.
    void noteChange() {
        changedSinceFrameCheck = true;
        renderer.noteChange();
    }

    void afterDisplayChange() {
        if (!streamMode && changedSinceFrameCheck) {
            changedSinceFrameCheck = false;
            renderer.frameIfDue(grid);
        }
    }

    // The stream's printing is a few appends and is kept apart from the display's,
    // so that each stays a short path of its own.
    void print(std::string_view text, bool withLineEnd) {
        if (streamMode) {
            printToStream(text, withLineEnd);
        } else {
            printOnDisplay(text, withLineEnd);
        }
    }

    void printOnDisplay(std::string_view text, bool withLineEnd);

    // A text that fits in the room left on the row, or that starts a row, goes on
    // the row as it is; any other text starts on the next line.
    bool fits(std::size_t length, std::int64_t atColumn) const {
        const std::int64_t roomLeft = width() - (atColumn - 1);
        return atColumn == 1 || static_cast<std::int64_t>(length) <= roomLeft;
    }

    // A text that ends on the row it starts on, as every text of the status screen
    // does, is one run of cells; only a longer one is taken byte by byte with wrapping.
    void putText(std::string_view text) {
        if (text.empty()) {
            return;
        }
        if (text.size() > static_cast<std::size_t>(width() - column + 1)) {
            for (char c : text) {
                put(c);
            }
            return;
        }
        const bool changed = grid.writeRun(row, column, text, attribute);
        column += static_cast<int>(text.size());
        if (changed) {
            noteChange();
        }
    }

    void put(char c) {
        if (column == width() + 1) {
            lineEnd();
        }
        Cell& cell = grid.at(row, column);
        const Cell wanted{c, attribute};
        if (!(cell == wanted)) {
            cell = wanted;
            noteChange();
        }
        ++column;
    }

    void lineEnd() {
        column = 1;
        nextRow();
    }

    // Row H lies outside the scrolling window: a line end there, as on the window's
    // last row, scrolls the window and stays on its last row.
    void nextRow() {
        const int windowLast = height() - 1;
        if (row >= windowLast) {
            grid.scrollUp(1, windowLast, blank());
            row = windowLast;
            noteChange();
        } else {
            ++row;
        }
    }

    void printToStream(std::string_view text, bool withLineEnd) {
        if (!fits(text.size(), streamColumn)) {
            streamLineEnd();
        }
        out.append(text);
        streamColumn += static_cast<std::int64_t>(text.size());
        if (withLineEnd) {
            streamLineEnd();
        }
    }

    void streamLineEnd() {
        out.append(streamLineEndBytes);
        streamColumn = 1;
    }

    // The bytes as a teletype prints them at the cursor.
    void typeOnDisplay(std::string_view bytes) {
        for (char c : bytes) {
            switch (c) {
                case '\r':
                    column = 1;
                    break;
                case '\n':
                    nextRow();
                    break;
                case bell:
                    out.write(std::string_view(&bell, 1));
                    break;
                default:
                    put(c);
                    break;
            }
        }
    }
};

void Console::State::printOnDisplay(std::string_view text, bool withLineEnd) {
    useDisplay();
    if (!fits(text.size(), column)) {
        lineEnd();
    }
    putText(text);
    if (withLineEnd) {
        lineEnd();
    }
    afterDisplayChange();
}

Console::Console(StandardOutput& out, Terminal& terminal, Clock& clock)
    : state_(std::make_unique<State>(out, terminal, clock)) {}

Console::~Console() = default;

void Console::setUp() {
    State& s = *state_;
    TerminalSize size{fallbackWidth, fallbackHeight};
    // A screen needs a scrolling window above its bottom row.
    if (const auto found = s.terminal.size(); found && found->columns >= 1 && found->rows >= 2) {
        size = *found;
    }
    s.grid = ScreenGrid(size.columns, size.rows);
    s.streamMode = !s.terminal.standardOutputIsTerminal();
    s.foreground = 7;
    s.attribute = attributeOf(7);
    s.row = 1;
    s.column = 1;
    s.streamColumn = 1;
}

bool Console::streamMode() const {
    return state_->streamMode;
}
int Console::width() const {
    return state_->width();
}
int Console::height() const {
    return state_->height();
}

void Console::clear() {
    State& s = *state_;
    s.useDisplay();
    s.grid.fill(s.blank());
    s.row = 1;
    s.column = 1;
    if (!s.streamMode) {
        s.forgetShown();
    }
    s.afterDisplayChange();
}

void Console::setForeground(int f) {
    if (f < 0 || f > 31) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    state_->foreground = f;
    state_->attribute = attributeOf(f);
}

void Console::moveTo(int row, int column) {
    State& s = *state_;
    if (row < 1 || row > s.height() || column < 1 || column > s.width()) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    s.useDisplay();
    s.row = row;
    s.column = column;
}

void Console::printText(const ByteString& s) {
    state_->print(s, false);
}

void Console::printLine(const ByteString& s) {
    state_->print(s, true);
}

void Console::printIntegerLine(std::int16_t n) {
    state_->print(state_->integerTextOf(n), true);
}

void Console::beep() {
    state_->out.write(std::string_view(&bell, 1));
    state_->out.flush();
}

void Console::writeThroughSystem(std::string_view bytes) {
    State& s = *state_;
    // Until the run has drawn anything the terminal itself is the screen, with its
    // own cursor: a report before the banner must not paint over what it shows.
    if (s.streamMode || !s.renderer.begun()) {
        s.out.write(bytes);
        s.out.flush();
        return;
    }
    s.typeOnDisplay(bytes);
    // The run stops or waits after these bytes, so they are shown at once.
    s.renderer.present(s.grid);
}

void Console::present() {
    State& s = *state_;
    if (s.streamMode) {
        s.out.flush();
        return;
    }
    s.renderer.present(s.grid);
}

void Console::handBack() {
    State& s = *state_;
    if (s.streamMode || s.handedBack) {
        s.out.flush();
        return;
    }
    s.handedBack = true;
    s.renderer.handBack(s.grid, s.row, s.column);
}

Cell Console::cell(int row, int column) const {
    return state_->grid.at(row, column);
}
int Console::cursorRow() const {
    return state_->row;
}
int Console::cursorColumn() const {
    return state_->column;
}
std::uint8_t Console::attribute() const {
    return state_->attribute;
}

}  // namespace fchron
