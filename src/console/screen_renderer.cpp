#include "console/screen_renderer.h"

#include <charconv>

namespace fchron {

namespace {

constexpr char escape = '\x1b';

// The PC palette runs black, blue, green, cyan, red, magenta, brown, grey; the
// terminal's runs black, red, green, yellow, blue, magenta, cyan, white.
constexpr int terminalColourOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int foregroundCode(std::uint8_t attribute) {
    const int colour = attribute & 0x0F;
    return colour < 8 ? 30 + terminalColourOf[colour] : 90 + terminalColourOf[colour - 8];
}

int backgroundCode(std::uint8_t attribute) {
    return 40 + terminalColourOf[(attribute >> 4) & 7];
}

bool blinks(std::uint8_t attribute) {
    return (attribute & 0x80) != 0;
}

// The run prints only 7-bit printable text; anything else must not reach the
// terminal as a control byte, which would move its cursor.
char glyphOf(char character) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= 0x20 && byte <= 0x7E) {
        return character;
    }
    return byte == 0 ? ' ' : '?';
}

}  // namespace

ScreenRenderer::ScreenRenderer(StandardOutput& out, Clock& clock) : out_(out), clock_(clock) {
    frame_.reserve(16 * 1024);
}

void ScreenRenderer::begin(const ScreenGrid& grid) {
    begun_ = true;
    shownWidth_ = grid.width();
    shown_.assign(static_cast<std::size_t>(grid.width()) * grid.height(), ShownCell{});
    for (int row = 1; row <= grid.height(); ++row) {
        for (int column = 1; column <= grid.width(); ++column) {
            shown_[(row - 1) * shownWidth_ + (column - 1)] = {grid.at(row, column), true};
        }
    }
    // Cursor hidden; automatic margins off, so that not even the last cell of the
    // bottom row can make the terminal scroll.
    frame_ += "\x1b[?25l\x1b[?7l";
    sendFrame();
}

void ScreenRenderer::forgetShown() {
    for (ShownCell& shown : shown_) {
        shown.known = false;
    }
    changed_ = true;
}

void ScreenRenderer::frameIfDue(const ScreenGrid& grid) {
    if (!begun_ || !changed_) {
        return;
    }
    const std::int64_t now = clock_.milliseconds();
    if (framedOnce_ && now - lastFrame_ < framePeriodMilliseconds) {
        return;
    }
    framedOnce_ = true;
    lastFrame_ = now;
    drawChanges(grid);
    sendFrame();
    out_.flush();
}

void ScreenRenderer::present(const ScreenGrid& grid) {
    if (begun_) {
        drawChanges(grid);
        sendFrame();
    }
    out_.flush();
}

void ScreenRenderer::handBack(const ScreenGrid& grid, int row, int column) {
    if (begun_) {
        drawChanges(grid);
        // A full row leaves the cursor past the last column, where the terminal
        // cannot put it.
        moveCursor(row, column > grid.width() ? grid.width() : column);
        frame_ += "\x1b[0m\x1b[?7h\x1b[?25h";
        penKnown_ = false;
        sendFrame();
    }
    out_.flush();
}

void ScreenRenderer::drawChanges(const ScreenGrid& grid) {
    changed_ = false;
    for (int row = 1; row <= grid.height(); ++row) {
        ShownCell* shown = &shown_[(row - 1) * shownWidth_];
        for (int column = 1; column <= grid.width(); ++column, ++shown) {
            const Cell& wanted = grid.at(row, column);
            if (shown->known && shown->cell == wanted) {
                continue;
            }
            drawCell(row, column, wanted);
            *shown = {wanted, true};
        }
    }
}

void ScreenRenderer::drawCell(int row, int column, const Cell& cell) {
    if (!cursorKnown_ || cursorRow_ != row || cursorColumn_ != column) {
        moveCursor(row, column);
    }
    if (!penKnown_ || pen_ != cell.attribute) {
        setPen(cell.attribute);
    }
    frame_ += glyphOf(cell.character);
    // After the last column the terminal's cursor stays put or wraps, depending on
    // the terminal; no cell lies at the column counted here, so the next cell drawn
    // is always reached by positioning.
    ++cursorColumn_;
}

void ScreenRenderer::moveCursor(int row, int column) {
    frame_ += escape;
    frame_ += '[';
    appendNumber(row);
    frame_ += ';';
    appendNumber(column);
    frame_ += 'H';
    cursorKnown_ = true;
    cursorRow_ = row;
    cursorColumn_ = column;
}

// The background is always set, black included, so that the screen reads the same
// whatever the terminal's own colours are.
void ScreenRenderer::setPen(std::uint8_t attribute) {
    frame_ += escape;
    frame_ += "[0;";
    appendNumber(foregroundCode(attribute));
    frame_ += ';';
    appendNumber(backgroundCode(attribute));
    if (blinks(attribute)) {
        frame_ += ";5";
    }
    frame_ += 'm';
    penKnown_ = true;
    pen_ = attribute;
}

void ScreenRenderer::appendNumber(int n) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    frame_.append(digits, result.ptr);
}

void ScreenRenderer::sendFrame() {
    if (!frame_.empty()) {
        out_.write(frame_);
        frame_.clear();
    }
}

}  // namespace fchron
