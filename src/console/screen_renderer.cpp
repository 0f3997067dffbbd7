#include "console/screen_renderer.h"

#include <algorithm>
#include <charconv>

#include "console/terminal_colour.h"

namespace fchron {

namespace {

constexpr char escape = '\x1b';
// Cursor hidden; automatic margins off, so that not even the last cell of the bottom
// row can make the terminal scroll.
constexpr std::string_view takeOverSequence = "\x1b[?25l\x1b[?7l";
// The default pen, then every cell blank in it.
constexpr std::string_view eraseSequence = "\x1b[0m\x1b[2J";
// The default pen, automatic margins and the cursor back, as before the run.
constexpr std::string_view defaultPen = "\x1b[0m";
constexpr std::string_view marginsAndCursorBack = "\x1b[?7h\x1b[?25h";
// A signal may cut a frame in the middle of a control sequence: CAN ends it first.
constexpr char cancel = '\x18';

int foregroundCode(std::uint8_t attribute) {
    return TerminalColour::foreground(attribute & 0x0F);
}

int backgroundCode(std::uint8_t attribute) {
    return TerminalColour::background((attribute >> 4) & 7);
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

void appendNumber(std::string& to, int n) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    to.append(digits, result.ptr);
}

void appendPosition(std::string& to, int row, int column) {
    to += escape;
    to += '[';
    appendNumber(to, row);
    to += ';';
    appendNumber(to, column);
    to += 'H';
}

// The background is always set, black included, so that the screen reads the same
// whatever the terminal's own colours are.
void appendPen(std::string& to, std::uint8_t attribute) {
    to += escape;
    to += "[0;";
    appendNumber(to, foregroundCode(attribute));
    to += ';';
    appendNumber(to, backgroundCode(attribute));
    if (blinks(attribute)) {
        to += ";5";
    }
    to += 'm';
}

}  // namespace

ScreenRenderer::ScreenRenderer(StandardOutput& out, Clock& clock, Terminal& terminal)
    : out_(out), clock_(clock), terminal_(terminal) {
    frame_.reserve(16 * 1024);
    prepared_.reserve(16 * 1024);
}

void ScreenRenderer::begin(const ScreenGrid& grid) {
    begun_ = true;
    terminal_.takeOver();
    fitView(grid);
    shownWidth_ = grid.width();
    shown_.assign(static_cast<std::size_t>(grid.width()) * grid.height(), ShownCell{});
    for (int row = 1; row <= grid.height(); ++row) {
        for (int column = 1; column <= grid.width(); ++column) {
            shown_[(row - 1) * shownWidth_ + (column - 1)] = {grid.at(row, column), true};
        }
    }
    prepareHandBack(false);
    terminal_.prepareRetake(takeOverSequence);
    frame_ += takeOverSequence;
    sendFrame();
}

void ScreenRenderer::fitView(const ScreenGrid& grid) {
    const std::optional<TerminalSize> size = terminal_.size();
    terminalRows_ = size ? size->rows : grid.height();
    terminalColumns_ = size ? size->columns : grid.width();
    viewRows_ = std::min(grid.height(), terminalRows_);
    viewColumns_ = std::min(grid.width(), terminalColumns_);
}

bool ScreenRenderer::terminalExtendsBeyondView() const {
    return terminalRows_ > viewRows_ || terminalColumns_ > viewColumns_;
}

void ScreenRenderer::forgetShown() {
    for (ShownCell& shown : shown_) {
        shown.known = false;
    }
    changed_ = true;
    // What the terminal shows beside a smaller grid is not the run's; it goes.
    eraseFirst_ = eraseFirst_ || terminalExtendsBeyondView();
}

// After a resize or a stop nothing the terminal shows can be trusted: the view is
// fitted again and drawn in full on an erased terminal.
void ScreenRenderer::applyTerminalChanges(const ScreenGrid& grid) {
    pendingChanges_ |= terminal_.changes();
    if (!pendingChanges_.any()) {
        return;
    }
    if (pendingChanges_.resized) {
        fitView(grid);
    }
    // The terminal's own modes came back with the stop; the signal took it again
    // already, unless it had no room for all it was to write.
    if (pendingChanges_.continued) {
        frame_ += takeOverSequence;
    }
    pendingChanges_ = {};
    forgetShown();
    eraseFirst_ = true;
    cursorKnown_ = false;
    penKnown_ = false;
}

void ScreenRenderer::drawDueFrame(const ScreenGrid& grid) {
    framedOnce_ = true;
    lastFrame_ = clock_.milliseconds();
    applyTerminalChanges(grid);
    drawFrame(grid);
    out_.flush();
}

// A signal that comes while the frame goes out (a resize, a stop) leaves the terminal
// wanting another: the run is about to wait, so it is drawn before that, a few
// rounds at most.
void ScreenRenderer::present(const ScreenGrid& grid) {
    if (!begun_) {
        out_.flush();
        return;
    }
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        applyTerminalChanges(grid);
        drawFrame(grid);
        out_.flush();
        pendingChanges_ |= terminal_.changes();
        if (!pendingChanges_.any()) {
            break;
        }
    }
}

void ScreenRenderer::handBack(const ScreenGrid& grid, int row, int column) {
    if (begun_) {
        applyTerminalChanges(grid);
        drawChanges(grid);
        appendHandBack(frame_, row, column);
        cursorKnown_ = false;
        penKnown_ = false;
        sendFrame();
    }
    out_.flush();
    if (begun_) {
        terminal_.handBack();
    }
}

// What a signal would write is kept in step with every frame that changed the terminal.
void ScreenRenderer::drawFrame(const ScreenGrid& grid) {
    if (!drawChanges(grid)) {
        return;
    }
    sendFrame();
    prepareHandBack(true);
    prepareRetake();
}

// Whether anything was drawn.
bool ScreenRenderer::drawChanges(const ScreenGrid& grid) {
    changed_ = false;
    bool drawn = false;
    if (eraseFirst_) {
        frame_ += eraseSequence;
        eraseFirst_ = false;
        penKnown_ = false;
        drawn = true;
    }
    for (int row = 1; row <= viewRows_; ++row) {
        ShownCell* shown = &shown_[(row - 1) * shownWidth_];
        for (int column = 1; column <= viewColumns_; ++column, ++shown) {
            const Cell& wanted = grid.at(row, column);
            if (shown->known && shown->cell == wanted) {
                continue;
            }
            drawCell(row, column, wanted);
            *shown = {wanted, true};
            drawn = true;
        }
    }
    return drawn;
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
    appendPosition(frame_, row, column);
    cursorKnown_ = true;
    cursorRow_ = row;
    cursorColumn_ = column;
}

void ScreenRenderer::setPen(std::uint8_t attribute) {
    appendPen(frame_, attribute);
    penKnown_ = true;
    pen_ = attribute;
}

void ScreenRenderer::sendFrame() {
    if (!frame_.empty()) {
        out_.write(frame_);
        frame_.clear();
    }
}

// The lowest row of the view with a character to see in it, 0 when all are blank.
int ScreenRenderer::lowestTextRow() const {
    for (int row = viewRows_; row >= 1; --row) {
        for (int column = 1; column <= viewColumns_; ++column) {
            const ShownCell& shown = shownAt(row, column);
            if (shown.known && glyphOf(shown.cell.character) != ' ') {
                return row;
            }
        }
    }
    return 0;
}

// The cursor at (row, column) of the grid, shown, with the default pen and automatic
// margins, as the terminal had them before the run. A full row leaves the cursor past
// the last column, where the terminal cannot put it. A row below the view is reached
// with a line feed from the terminal's last row, so that what the run drew stays.
void ScreenRenderer::appendHandBack(std::string& to, int row, int column) const {
    if (row <= viewRows_) {
        appendPosition(to, row, std::min(column, viewColumns_));
        to += defaultPen;
    } else {
        to += defaultPen;
        appendPosition(to, viewRows_, 1);
        to += '\n';
    }
    to += marginsAndCursorBack;
}

// What a signal writes before the process ends or stops: the hand-back with the
// cursor on the line below the text shown. Before the first frame the cursor stays
// where the run found it.
void ScreenRenderer::prepareHandBack(bool placeCursor) {
    prepared_.clear();
    prepared_ += cancel;
    if (placeCursor) {
        appendHandBack(prepared_, lowestTextRow() + 1, 1);
    } else {
        prepared_ += defaultPen;
        prepared_ += marginsAndCursorBack;
    }
    terminal_.prepareHandBack(prepared_);
}

// What a signal writes when the process goes on after a stop: the terminal taken again
// and the view drawn in full, as it is shown now.
void ScreenRenderer::prepareRetake() {
    prepared_.clear();
    prepared_ += cancel;
    prepared_ += takeOverSequence;
    prepared_ += eraseSequence;
    for (int row = 1; row <= viewRows_; ++row) {
        appendPosition(prepared_, row, 1);
        bool penSet = false;
        std::uint8_t pen = 0;
        for (int column = 1; column <= viewColumns_; ++column) {
            const Cell& cell = shownAt(row, column).cell;
            if (!penSet || pen != cell.attribute) {
                appendPen(prepared_, cell.attribute);
                penSet = true;
                pen = cell.attribute;
            }
            prepared_ += glyphOf(cell.character);
        }
    }
    terminal_.prepareRetake(prepared_);
}

}  // namespace fchron
