#include "console/console.h"

#include <cstdlib>

#include "console/display_mode.h"
#include "failure/run_failure.h"

namespace fchron {

namespace {

constexpr char bell = '\x07';

}  // namespace

Console::Console(StandardOutput& out, Terminal& terminal, Clock& clock)
    : out_(out),
      terminal_(terminal),
      renderer_(out, clock, terminal),
      grid_(DisplayMode{}.columns, DisplayMode{}.rows) {}

void Console::refuseCall() {
    raiseOrdinary(failure::IllegalFunctionCall);
}

// A sign character, the digits without leading zeros, one space.
std::string_view Console::makeIntegerText(std::int64_t n, char (&buffer)[longestIntegerText]) {
    // The magnitude unsigned, so that the most negative number has one too.
    std::uint64_t magnitude =
        n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    char digits[longestIntegerText - 2];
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

void Console::setUp() {
    forgetState();
    const DisplayMode mode = displayModeFor(terminal_.size());
    grid_ = ScreenGrid(mode.columns, mode.rows);
    streamMode_ = !terminal_.standardOutputIsTerminal();
    attribute_ = attributeOf(7);
    row_ = 1;
    column_ = 1;
    streamColumn_ = 1;
}

void Console::clear() {
    forgetState();
    spoilRecording();
    useDisplay();
    grid_.fill(blank());
    row_ = 1;
    column_ = 1;
    if (!streamMode_) {
        renderer_.forgetShown();
        changedSinceFrameCheck_ = true;
    }
    afterDisplayChange();
}

// A text that does not fit starts on the next line, a text longer than the row wraps,
// a line end on the window's last row scrolls. A recording stands only for a text
// that ends on the row it starts on and a line end that moves down a row: one span
// of cells and a step down, as every text of the status screen is.
void Console::printOnDisplay(std::string_view text, bool withLineEnd) {
    useDisplay();
    const auto roomLeft = static_cast<std::size_t>(width() - column_ + 1);
    if (text.empty() || text.size() > roomLeft || (withLineEnd && row_ >= height() - 1)) {
        spoilRecording();
    }
    if (!fits(text.size(), column_, width())) {
        lineEnd();
    }
    putText(text);
    if (withLineEnd) {
        lineEnd();
    }
    afterDisplayChange();
}

// A text that ends on the row it starts on is one span of cells; only a longer one
// is put byte by byte with wrapping.
void Console::putText(std::string_view text) {
    if (text.empty()) {
        return;
    }
    if (text.size() > static_cast<std::size_t>(width() - column_ + 1)) {
        for (char c : text) {
            put(c);
        }
        return;
    }
    putSpan(text);
}

void Console::put(char c) {
    if (column_ == width() + 1) {
        lineEnd();
    }
    Cell& cell = grid_.at(row_, column_);
    const Cell wanted{c, attribute_};
    if (!(cell == wanted)) {
        cell = wanted;
        noteChange();
    }
    ++column_;
}

void Console::lineEnd() {
    column_ = 1;
    nextRow();
}

// Row H lies outside the scrolling window: a line end there, as on the window's
// last row, scrolls the window and stays on its last row.
void Console::nextRow() {
    const int windowLast = height() - 1;
    if (row_ >= windowLast) {
        grid_.scrollUp(1, windowLast, blank());
        row_ = windowLast;
        noteChange();
    } else {
        ++row_;
    }
}

// The bytes as a teletype prints them at the cursor.
void Console::typeOnDisplay(std::string_view bytes) {
    for (char c : bytes) {
        switch (c) {
            case '\r':
                column_ = 1;
                break;
            case '\n':
                nextRow();
                break;
            case bell:
                out_.write(std::string_view(&bell, 1));
                break;
            default:
                put(c);
                break;
        }
    }
}

void Console::beep() {
    spoilRecording();
    out_.write(std::string_view(&bell, 1));
    out_.flush();
}

void Console::writeThroughSystem(std::string_view bytes) {
    forgetState();
    spoilRecording();
    // Until the run has drawn anything the terminal itself is the screen, with its
    // own cursor: a report before the banner must not paint over what it shows.
    if (streamMode_ || !renderer_.begun()) {
        out_.write(bytes);
        out_.flush();
        return;
    }
    typeOnDisplay(bytes);
    // The run stops or waits after these bytes, so they are shown at once.
    renderer_.present(grid_);
}

void Console::present() {
    spoilRecording();
    if (streamMode_) {
        out_.flush();
        return;
    }
    renderer_.present(grid_);
}

void Console::handBack() {
    spoilRecording();
    if (streamMode_ || handedBack_) {
        out_.flush();
        return;
    }
    handedBack_ = true;
    renderer_.handBack(grid_, row_, column_);
}

}  // namespace fchron
