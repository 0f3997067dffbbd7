/*
 * Runs the console and its status screen against fakes for output, terminal and clock, then feeds
 * the bytes they wrote into a small terminal emulator and compares its cells with the console's
 * own model. The tests thus judge mostly the resulting picture, and only in a few places the bytes
 * themselves. The emulator starts filled with a letter and with default colours, so a cell that
 * was not drawn differs from the model. Bytes have to be fed in the order they were written, since
 * the cursor, the pen and a half-read control sequence carry over from one feed to the next.
 */
#include "console/screen_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/status_screen.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_standard_output.h"
#include "platform/testing/fake_terminal.h"

namespace fchron {
namespace {

// A small ECMA-48 terminal: cursor positioning, SGR colours and blink, erase in
// display, the cursor and automatic-margin modes, printable bytes, the bell and CAN,
// which ends a control sequence cut short.
// It wraps lazily like xterm, or at once like older terminals, and records every
// scroll and every byte that a screen renderer has no business sending (line
// feeds, carriage returns, other controls).
class TerminalEmulator {
  public:
    // Colours are held as the SGR codes that set them, not as palette numbers: 39 and 49 are the
    // terminal's default foreground and background. A default glyph is therefore also what a reset
    // pen and a freshly scrolled-in cell look like.
    struct Glyph {
        char character = ' ';
        int foreground = 39;
        int background = 49;
        bool blink = false;
    };

    // The screen starts full of shownBefore on the default background 49. A renderer that skips a
    // cell leaves that letter behind, and a skipped blank shows up too, as drawn cells are
    // expected on background 40.
    TerminalEmulator(int width, int height, char shownBefore)
        : width_(width), height_(height), glyphs_(width * height) {
        for (Glyph& glyph : glyphs_) {
            glyph.character = shownBefore;
        }
    }

    // Terminals that cannot switch automatic margins off still wrap and scroll.
    void ignoreAutomaticMarginMode() { honourAutomaticMarginMode_ = false; }
    // Older terminals wrap as soon as the last column is written, not at the next byte.
    void wrapAtOnce() { wrapAtOnce_ = true; }
    // After the run a line feed is allowed: it moves down a row and scrolls at the bottom.
    void allowLineFeeds() { lineFeedsAllowed_ = true; }

    // The parser's state outlives the call, so a control sequence may be split between two feeds,
    // and one left unfinished swallows the start of the next.
    void feed(std::string_view bytes) {
        for (char c : bytes) {
            feed(c);
        }
    }

    // Rows and columns count from 1 as in the control sequences, while the cells lie row by row
    // from index 0: on 80 columns, row 2, column 1 is index 80. The position is not checked
    // against the screen.
    const Glyph& at(int row, int column) const {
        return glyphs_[(row - 1) * width_ + (column - 1)];
    }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool automaticMargins() const { return automaticMargins_; }
    const Glyph& pen() const { return pen_; }
    int scrolls() const { return scrolls_; }
    int bells() const { return bells_; }
    const std::string& unexpected() const { return unexpected_; }

  private:
    enum class Mode { Text, Escape, Sequence };

    void feed(char c) {
        // CAN is handled before the mode is looked at, so it ends an escape or a sequence at
        // whatever point it was cut. The parameters left over do no harm, because the next '['
        // clears them.
        if (c == '\x18') {
            mode_ = Mode::Text;
            return;
        }
        switch (mode_) {
            case Mode::Text:
                feedText(c);
                break;
            case Mode::Escape:
                if (c == '[') {
                    mode_ = Mode::Sequence;
                    parameters_.clear();
                } else {
                    unexpected_ += "ESC " + std::string(1, c) + "; ";
                    mode_ = Mode::Text;
                }
                break;
            case Mode::Sequence:
                // Only digits, ';' and '?' are collected; whatever else arrives counts as the
                // final byte and ends the sequence, even a control character, which perform then
                // records as unexpected.
                if ((c >= '0' && c <= '9') || c == ';' || c == '?') {
                    parameters_ += c;
                } else {
                    perform(c);
                    mode_ = Mode::Text;
                }
                break;
        }
    }

    void feedText(char c) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\x1b') {
            mode_ = Mode::Escape;
        } else if (c == '\x07') {
            ++bells_;
        } else if (c == '\n' && lineFeedsAllowed_) {
            // A line feed cancels a wrap that is due, or the next character would move down a
            // second row. The column stays where it is, since no carriage return is implied.
            wrapPending_ = false;
            lineFeed();
        } else if (byte >= 0x20 && byte <= 0x7E) {
            put(c);
        } else {
            unexpected_ += "byte " + std::to_string(byte) + "; ";
        }
    }

    void put(char c) {
        // The lazy wrap takes place here, one character late. Writing the last cell of the bottom
        // row does not scroll in itself; the next printable byte does, unless the cursor is
        // positioned in between.
        if (wrapPending_) {
            wrapPending_ = false;
            column_ = 1;
            lineFeed();
        }
        Glyph& glyph = glyphs_[(row_ - 1) * width_ + (column_ - 1)];
        // The pen is copied whole for its colours and blink, so the character has to be set after
        // it and not before.
        glyph = pen_;
        glyph.character = c;
        // In the last column the cursor stays put. With margins off, each further character
        // overwrites that cell; with margins on or the mode ignored, the wrap is either noted for
        // the next character or carried out now.
        if (column_ < width_) {
            ++column_;
        } else if (automaticMargins_ || !honourAutomaticMarginMode_) {
            wrapPending_ = !wrapAtOnce_;
            if (wrapAtOnce_) {
                column_ = 1;
                lineFeed();
            }
        }
    }

    void lineFeed() {
        if (row_ < height_) {
            ++row_;
            return;
        }
        // On the bottom row the cursor keeps its row and the picture moves up instead: the first
        // width_ cells go, and as many default glyphs come in at the end, which keeps the size at
        // width_ * height_.
        ++scrolls_;
        glyphs_.erase(glyphs_.begin(), glyphs_.begin() + width_);
        glyphs_.resize(glyphs_.size() + width_);
    }

    // Splits the parameters at ';' and reads a missing number as 0, so "12;7" gives 12 and 7, ";5"
    // gives 0 and 5, and "5;" gives 5 and 0. The '?' is skipped, so "?25" gives 25, and no digits
    // or separators at all give an empty list, which lets the caller choose the default.
    std::vector<int> numbers() const {
        std::vector<int> values;
        int value = 0;
        bool any = false;
        for (char c : parameters_) {
            if (c == ';') {
                values.push_back(any ? value : 0);
                value = 0;
                any = false;
            } else if (c != '?') {
                value = value * 10 + (c - '0');
                any = true;
            }
        }
        if (any || !values.empty()) {
            values.push_back(any ? value : 0);
        }
        return values;
    }

    void perform(char final) {
        const std::vector<int> n = numbers();
        const bool isPrivate = !parameters_.empty() && parameters_[0] == '?';
        // The condition picks the flag to assign: 25 is the cursor's visibility, 7 the automatic
        // margins, with 'h' switching on and 'l' off. A sequence that names several modes at once
        // is not understood and ends up in unexpected_.
        if (isPrivate && (final == 'h' || final == 'l') && n.size() == 1 &&
            (n[0] == 25 || n[0] == 7)) {
            (n[0] == 25 ? cursorVisible_ : automaticMargins_) = final == 'h';
        } else if (!isPrivate && (final == 'H' || final == 'f')) {
            // A missing or zero coordinate means 1, and one beyond the screen is held at its edge:
            // row 30 on a terminal of 25 rows becomes 25. Positioning also drops a pending wrap,
            // so a character written next lands exactly there.
            row_ = std::clamp(n.size() > 0 && n[0] > 0 ? n[0] : 1, 1, height_);
            column_ = std::clamp(n.size() > 1 && n[1] > 0 ? n[1] : 1, 1, width_);
            wrapPending_ = false;
        } else if (!isPrivate && final == 'm') {
            selectGraphicRendition(n.empty() ? std::vector<int>{0} : n);
        } else if (!isPrivate && final == 'J' && n.size() == 1 && n[0] == 2) {
            // Erased cells take the pen's background but the default foreground and no blink. The
            // cursor does not move.
            for (Glyph& glyph : glyphs_) {
                glyph = Glyph{' ', 39, pen_.background, false};
            }
        } else {
            unexpected_ += "CSI " + parameters_ + final + "; ";
        }
    }

    void selectGraphicRendition(const std::vector<int>& codes) {
        // Codes apply from left to right, so a 0 clears only what stood before it: 0, 93, 40 ends
        // as bright yellow on black. A code outside these groups, such as 1 for bold, is reported
        // instead of ignored.
        for (int code : codes) {
            if (code == 0) {
                pen_ = Glyph{};
            } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97) || code == 39) {
                pen_.foreground = code;
            } else if ((code >= 40 && code <= 47) || code == 49) {
                pen_.background = code;
            } else if (code == 5 || code == 25) {
                pen_.blink = code == 5;
            } else {
                unexpected_ += "SGR " + std::to_string(code) + "; ";
            }
        }
    }

    int width_;
    int height_;
    std::vector<Glyph> glyphs_;
    Mode mode_ = Mode::Text;
    std::string parameters_;
    // Both count from 1. The column never passes width_; that the last cell has just been filled
    // is told by wrapPending_ alone.
    int row_ = 1;
    int column_ = 1;
    bool wrapPending_ = false;
    bool cursorVisible_ = true;
    // Follows the mode as it was last set, even when honourAutomaticMarginMode_ is false and put
    // no longer heeds it. Tests can thus still check that margins were switched back on.
    bool automaticMargins_ = true;
    bool honourAutomaticMarginMode_ = true;
    bool wrapAtOnce_ = false;
    bool lineFeedsAllowed_ = false;
    Glyph pen_;
    int scrolls_ = 0;
    int bells_ = 0;
    // Readable notes, each ending in "; ", so that a failed comparison with the empty string names
    // the offending bytes.
    std::string unexpected_;
};

// The terminal's foreground code for each colour of the PC palette: black, blue,
// green, cyan, red, magenta, brown, light grey, then the eight bright ones.
constexpr int foregroundCodeOf[16] = {30, 34, 32, 36, 31, 35, 33, 37,
                                      90, 94, 92, 96, 91, 95, 93, 97};

// The terminal shows the model's rows 1 to `rows` and columns 1 to `columns`, in their
// colours on black, and has neither scrolled nor been sent anything out of place.
void expectShowsTheModel(const TerminalEmulator& terminal, const Console& console, int rows,
                         int columns) {
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const Cell cell = console.cell(row, column);
            const TerminalEmulator::Glyph& glyph = terminal.at(row, column);
            const auto byte = static_cast<unsigned char>(cell.character);
            // A model character outside printable ASCII has no fixed counterpart on the terminal,
            // so only its colours and blink are compared.
            if (byte >= 0x20 && byte <= 0x7E) {
                EXPECT_EQ(glyph.character, cell.character) << row << "," << column;
            }
            // The low four bits of the attribute choose the colour and bit 128 the blink: 14 looks
            // up 93, bright yellow, and 128 + 14 gives the same colour blinking.
            EXPECT_EQ(glyph.foreground, foregroundCodeOf[cell.attribute & 15])
                << row << "," << column;
            // Black is asked for explicitly as 40. The default background 49 would mean that the
            // cell was never drawn, which a comparison of blanks alone would miss.
            EXPECT_EQ(glyph.background, 40) << row << "," << column;
            EXPECT_EQ(glyph.blink, (cell.attribute & 128) != 0) << row << "," << column;
        }
    }
    EXPECT_EQ(terminal.scrolls(), 0);
    EXPECT_EQ(terminal.unexpected(), "");
}

// A console of its own, on a terminal of the given size.
struct ConsoleOnTerminal {
    // The size has to be set before setUp, as the console settles its display mode there and keeps
    // it through later resizes.
    explicit ConsoleOnTerminal(TerminalSize size = {}) {
        host.terminalSize = size;
        console.setUp();
    }

    // Members are built in the order they are declared, so the three fakes must stand above the
    // console that is constructed from them, and the console above the screen.
    FakeStandardOutput out;
    FakeTerminal host;
    FakeClock clock;
    Console console{out, host, clock};
    StatusScreen screen{console};
};

// The status screen over a log of three lines.
void runStatusScreen(StatusScreen& screen) {
    screen.start();
    for (std::int16_t n = 0; n < 3; ++n) {
        screen.tick();
        screen.count(n);
    }
    screen.finish();
}

// An 80 x 25 terminal with its console already set up. The terminal learns of the console's output
// only through show, so a test calls that before looking at the picture.
class ScreenRendererTest : public ::testing::Test {
  protected:
    ScreenRendererTest() { console.setUp(); }

    // Feeds the terminal what the console wrote since the last call.
    void show() {
        // Only the bytes after fed_ are passed on; feeding the earlier ones again would replay old
        // frames over the current picture.
        terminal.feed(std::string_view(out.bytes()).substr(fed_));
        fed_ = out.bytes().size();
    }

    void expectTerminalShowsTheModel() const {
        expectShowsTheModel(terminal, console, console.height(), console.width());
    }

    FakeStandardOutput out;
    FakeTerminal host;
    FakeClock clock;
    Console console{out, host, clock};
    StatusScreen screen{console};
    TerminalEmulator terminal{80, 25, 'Q'};

  private:
    std::size_t fed_ = 0;
};

TEST_F(ScreenRendererTest, TheTerminalShowsTheStatusScreenExactly) {
    screen.start();
    for (std::int16_t n = 0; n < 7; ++n) {
        screen.tick();
        screen.count(n);
    }
    screen.finish();
    console.present();
    show();
    expectTerminalShowsTheModel();
    EXPECT_FALSE(terminal.cursorVisible());
    // finish prints "Done!" from row 7, column 17, still in the light green it chose for clearing
    // the spinner: palette number 10, terminal code 92.
    EXPECT_EQ(terminal.at(7, 17).character, 'D');
    EXPECT_EQ(terminal.at(7, 17).foreground, 92);  // light green
}

TEST_F(ScreenRendererTest, EveryColourIsDrawnWithItsPaletteCode) {
    console.clear();
    for (int f = 0; f <= 31; ++f) {
        console.setForeground(f);
        // Sixteen colours to a row, each two cells wide: 14 stands on row 10 from column 29, and
        // 30 right below it on row 11, where 16 to 31 are the blinking ones.
        console.moveTo(f / 16 + 10, f % 16 * 2 + 1);
        console.printText("##");
    }
    console.present();
    show();
    expectTerminalShowsTheModel();
    EXPECT_EQ(terminal.at(10, 2 * 14 + 1).foreground, 93);  // yellow
    EXPECT_EQ(terminal.at(10, 2 * 4 + 1).foreground, 31);   // red
    EXPECT_TRUE(terminal.at(11, 2 * 14 + 1).blink);         // 30: blinking yellow
}

TEST_F(ScreenRendererTest, ScrollingAndTheBottomRowNeverScrollTheTerminal) {
    // The ways in which terminals treat the last column. One that wraps at once and also ignores
    // the margin mode is not among them: it scrolls as soon as the bottom right cell is written.
    struct Kind {
        const char* name;
        bool lazyWrap;
        bool marginModeHonoured;
    };
    const Kind kinds[] = {{"lazy wrap", true, true},
                          {"lazy wrap, margins always on", true, false},
                          {"wrap at once", false, true}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        FakeStandardOutput output;
        Console screenConsole(output, host, clock);
        screenConsole.setUp();
        TerminalEmulator emulator(80, 25, 'Q');
        if (!kind.marginModeHonoured) {
            emulator.ignoreAutomaticMarginMode();
        }
        if (!kind.lazyWrap) {
            emulator.wrapAtOnce();
        }
        screenConsole.clear();
        screenConsole.moveTo(25, 1);
        screenConsole.printText(std::string(80, 'b'));  // the last cell of the bottom row too
        screenConsole.moveTo(1, 1);
        for (int line = 0; line < 40; ++line) {
            screenConsole.setForeground(line % 32);
            // Each text is 81 or 82 characters long and so runs over the 80 columns onto a second
            // row. Forty of them need far more than 25 rows, which makes the model scroll many
            // times while the terminal must not.
            screenConsole.printLine("line " + std::to_string(line) + std::string(75, '='));
        }
        // Control characters inside a text must not reach the terminal as they are: tab, carriage
        // return and line feed would be recorded as unexpected, and the escape would start an
        // erase of the whole display.
        screenConsole.printText("tab\tcr\rlf\nesc\x1b[2J");
        screenConsole.present();
        emulator.feed(output.bytes());
        EXPECT_EQ(emulator.scrolls(), 0);
        EXPECT_EQ(emulator.unexpected(), "");
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const char wanted = screenConsole.cell(row, column).character;
                if (wanted >= 0x20 && wanted <= 0x7E) {
                    ASSERT_EQ(emulator.at(row, column).character, wanted) << row << "," << column;
                }
            }
        }
    }
}

TEST_F(ScreenRendererTest, FramesFollowTheClockNotTheOperations) {
    screen.start();
    screen.tick();
    screen.count(0);
    console.present();
    show();
    const std::size_t shown = out.bytes().size();

    screen.tick();  // within the frame period: nothing is drawn yet
    screen.count(1);
    EXPECT_EQ(out.bytes().size(), shown);

    clock.advance(ScreenRenderer::framePeriodMilliseconds);
    screen.tick();
    show();
    // '-' is the third spinner text and three ticks have run. The frame also brings the count of 1
    // that was held back before.
    EXPECT_EQ(terminal.at(5, 16).character, '-');
    EXPECT_EQ(terminal.at(6, 16).character, '1');
}

// Between frames the renderer asks the clock whether the period's end has come, which a
// clock may answer from an alarm: that answer decides, not the time read.
TEST_F(ScreenRendererTest, AFrameComesWhenTheClockSaysThePeriodHasEnded) {
    clock.set(1000);
    screen.start();  // the first frame, at once
    screen.tick();
    const std::size_t shown = out.bytes().size();
    // By the time alone the period is long over, so the absence of a frame below can only come
    // from the alarm's answer.
    clock.advance(ScreenRenderer::framePeriodMilliseconds * 2);
    clock.answerFromAlarm(false);
    screen.tick();
    EXPECT_EQ(out.bytes().size(), shown);
    EXPECT_EQ(clock.lastDeadline(), 1000 + ScreenRenderer::framePeriodMilliseconds);
    clock.answerFromAlarm(true);
    screen.tick();
    show();
    EXPECT_EQ(terminal.at(5, 16).character, '-');
    // The next period counts from the frame's own time.
    screen.tick();
    // The frame was drawn two periods after 1000, so the next is due at 1000 plus three periods,
    // not at the old deadline plus one.
    EXPECT_EQ(clock.lastDeadline(), 1000 + ScreenRenderer::framePeriodMilliseconds * 3);
}

TEST_F(ScreenRendererTest, AMillionLinesWithAStoppedClockWriteABoundedNumberOfBytes) {
    screen.start();
    for (int line = 0; line < 1'000'000; ++line) {
        screen.tick();
        // The remainder keeps the number within 0 to 32767, which the cast needs; the last line
        // counts 999,999 % 32768 = 16959.
        screen.count(static_cast<std::int16_t>(line % 32768));
    }
    screen.finish();
    // The clock stands still, so no frame period ends during the run and this call brings out the
    // final picture.
    console.present();
    // One full screen is 2000 cells; the whole run costs a couple of frames.
    EXPECT_LT(out.bytes().size(), 3u * 80 * 25);
    EXPECT_LT(out.flushes(), 10);
    show();
    expectTerminalShowsTheModel();
}

TEST_F(ScreenRendererTest, SystemBytesAreShownAtOnce) {
    screen.start();
    console.present();
    show();
    const int flushes = out.flushes();
    // The banner leaves the cursor on row 4, and the leading line end moves it to row 5. The text
    // is 20 characters long, hence the 'S' in column 1 and the 't' in column 20, shown with one
    // flush and no call of present.
    console.writeThroughSystem("\r\nString space corrupt\r\n");
    show();
    EXPECT_EQ(out.flushes(), flushes + 1);
    EXPECT_EQ(terminal.at(5, 1).character, 'S');
    EXPECT_EQ(terminal.at(5, 20).character, 't');
    expectTerminalShowsTheModel();
}

TEST_F(ScreenRendererTest, HandBackShowsTheCursorAtTheModelsCursorWithTheDefaultPen) {
    screen.start();
    screen.tick();
    screen.count(3);
    screen.finish();
    console.handBack();
    show();
    expectTerminalShowsTheModel();
    EXPECT_TRUE(terminal.cursorVisible());
    EXPECT_TRUE(terminal.automaticMargins());
    // "Done!" is printed as a line on row 7, which leaves the model's cursor at the start of row
    // 8.
    EXPECT_EQ(terminal.cursorRow(), 8);
    EXPECT_EQ(terminal.cursorColumn(), 1);
    EXPECT_EQ(terminal.pen().foreground, 39);
    EXPECT_EQ(terminal.pen().background, 49);
}

TEST_F(ScreenRendererTest, HandBackAfterAFullRowPutsTheCursorOnItsLastColumn) {
    console.clear();
    console.moveTo(3, 71);
    // Ten characters from column 71 fill the row up to column 80. The model's cursor is then past
    // the last cell, and the terminal's has to stay on column 80 instead of moving to the next
    // row.
    console.printText("0123456789");
    console.handBack();
    show();
    EXPECT_EQ(terminal.cursorRow(), 3);
    EXPECT_EQ(terminal.cursorColumn(), 80);
    EXPECT_TRUE(terminal.cursorVisible());
}

TEST_F(ScreenRendererTest, StreamModeSendsNothingButTheText) {
    host.outputIsTerminal = false;
    // The fixture has already set the console up for a terminal; the changed flag takes effect
    // through this second setUp.
    console.setUp();
    screen.start();
    screen.tick();
    screen.count(1);
    screen.finish();
    console.present();
    console.handBack();
    EXPECT_EQ(out.bytes().find('\x1b'), std::string::npos);
    // The title is 19 characters and its line end two, so these 21 bytes show that nothing
    // precedes the text.
    EXPECT_EQ(out.bytes().substr(0, 21), "Filechronicle! v1.1\r\n");
}

TEST_F(ScreenRendererTest, TheTerminalIsTakenAtTheFirstDrawingAndHandedBackAtTheEnd) {
    // The fixture's setUp alone does not take the terminal; start, which clears the display, is
    // the first to draw.
    EXPECT_EQ(host.takeOvers(), 0);
    screen.start();
    EXPECT_EQ(host.takeOvers(), 1);
    EXPECT_TRUE(host.owned());
    screen.finish();
    console.handBack();
    EXPECT_EQ(host.takeOvers(), 1);
    EXPECT_EQ(host.handBacks(), 1);
    EXPECT_FALSE(host.owned());

    FakeTerminal redirected;
    redirected.outputIsTerminal = false;
    Console streamConsole(out, redirected, clock);
    streamConsole.setUp();
    StatusScreen streamScreen(streamConsole);
    runStatusScreen(streamScreen);
    streamConsole.handBack();
    EXPECT_EQ(redirected.takeOvers(), 0);
}

// A terminal of any size shows what fits of the display mode it maps to, and never
// wraps or scrolls; whatever it shows beyond the mode is erased.
struct ViewCase {
    const char* name;
    TerminalSize terminal;
    int modeColumns;
    int modeRows;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter;
// without it a failure would print the struct as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewTest, TheTerminalShowsWhatFitsOfTheModeAndNeverWrapsOrScrolls) {
    const ViewCase& c = GetParam();
    for (const bool marginsHonoured : {true, false}) {
        SCOPED_TRACE(marginsHonoured ? "margins honoured" : "margins always on");
        ConsoleOnTerminal on(c.terminal);
        // The mode has to be right first, because the limits of every comparison below are derived
        // from it.
        ASSERT_EQ(on.console.width(), c.modeColumns);
        ASSERT_EQ(on.console.height(), c.modeRows);
        runStatusScreen(on.screen);
        on.console.present();

        TerminalEmulator terminal(c.terminal.columns, c.terminal.rows, 'Q');
        if (!marginsHonoured) {
            terminal.ignoreAutomaticMarginMode();
        }
        terminal.feed(on.out.bytes());
        // The smaller size counts in each direction: a 60 x 30 terminal in the 40 x 25 mode is
        // compared over 40 columns and 25 rows, and its columns 41 to 60 and rows 26 to 30 must be
        // blank.
        expectShowsTheModel(terminal, on.console, std::min(c.terminal.rows, c.modeRows),
                            std::min(c.terminal.columns, c.modeColumns));
        for (int row = 1; row <= c.terminal.rows; ++row) {
            for (int column = 1; column <= c.terminal.columns; ++column) {
                if (row > c.modeRows || column > c.modeColumns) {
                    ASSERT_EQ(terminal.at(row, column).character, ' ') << row << "," << column;
                }
            }
        }
    }
}

// Several sizes lie just at an edge of the status screen: 16 and 15 columns on either side of the
// spinner's column, six and five rows on either side of the count's row. The names become part of
// the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Sizes, ViewTest,
                         ::testing::Values(ViewCase{"exactly80x25", {80, 25}, 80, 25},
                                           ViewCase{"sixRows", {80, 6}, 80, 25},
                                           ViewCase{"fiveRows", {80, 5}, 80, 25},
                                           ViewCase{"sixteenColumns", {16, 25}, 80, 25},
                                           ViewCase{"fifteenColumns", {15, 25}, 80, 25},
                                           ViewCase{"narrowAndShort", {30, 4}, 80, 25},
                                           ViewCase{"fortyColumnMode", {60, 30}, 40, 25},
                                           ViewCase{"wideAndTall", {100, 30}, 80, 25},
                                           ViewCase{"fiftyRowMode", {90, 52}, 80, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenRendererTest, OnATerminalOfTheModesSizeNothingIsErasedBeyondTheCells) {
    runStatusScreen(screen);
    console.handBack();
    EXPECT_EQ(out.bytes().find("\x1b[2J"), std::string::npos);
}

TEST(ScreenRendererViewTest, HandBackBelowAViewCutShortLeavesTheCursorUnderIt) {
    // On 16 x 25 row 8 lies inside the view, so nothing scrolls and the count keeps its row 6. On
    // 80 x 6 the single scroll lifts the count from row 6 to 5 and frees row 6 for the cursor.
    struct Case {
        TerminalSize terminal;
        int scrolls;
        int cursorRow;
        int countRow;  // where "Uploads found:" stands afterwards
    };
    // On 80 x 6 the model's cursor (row 8) is below the view: the terminal scrolls
    // once, so that the cursor is on a line of its own under the count.
    for (const Case& c : {Case{{80, 6}, 1, 6, 5}, Case{{16, 25}, 0, 8, 6}}) {
        ConsoleOnTerminal on(c.terminal);
        runStatusScreen(on.screen);
        on.console.handBack();
        TerminalEmulator terminal(c.terminal.columns, c.terminal.rows, 'Q');
        // Has to come before the feed, or the line feed that makes room under a short view would
        // be recorded as unexpected. The exact number of scrolls still catches one too many.
        terminal.allowLineFeeds();
        terminal.feed(on.out.bytes());
        EXPECT_EQ(terminal.scrolls(), c.scrolls);
        EXPECT_EQ(terminal.unexpected(), "");
        EXPECT_EQ(terminal.cursorRow(), c.cursorRow);
        EXPECT_EQ(terminal.cursorColumn(), 1);
        EXPECT_TRUE(terminal.cursorVisible());
        EXPECT_TRUE(terminal.automaticMargins());
        EXPECT_EQ(terminal.pen().foreground, 39);
        EXPECT_EQ(terminal.at(c.countRow, 1).character, 'U');
        EXPECT_EQ(terminal.at(c.cursorRow, 1).character, ' ');
    }
}

TEST_F(ScreenRendererTest, AResizeDrawsTheWholeViewForTheNewSize) {
    screen.start();
    screen.tick();
    screen.count(0);
    console.present();
    for (const TerminalSize size :
         {TerminalSize{80, 10}, TerminalSize{30, 25}, TerminalSize{100, 30}}) {
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        host.resize(size);
        // Marks where the new frame starts; the bytes before it were laid out for the previous
        // size and must not reach the new emulator.
        const std::size_t before = out.bytes().size();
        clock.advance(ScreenRenderer::framePeriodMilliseconds);
        screen.tick();  // the next frame
        // What the terminal showed is unknown after a resize: the new frame alone shows it.
        TerminalEmulator resized(size.columns, size.rows, 'Q');
        resized.feed(std::string_view(out.bytes()).substr(before));
        expectShowsTheModel(resized, console, std::min(size.rows, 25), std::min(size.columns, 80));
        EXPECT_EQ(console.width(), 80);  // the mode stays
        EXPECT_EQ(console.height(), 25);
        // Only the 100 x 30 terminal reaches beyond the mode, so only there can row 26 and column
        // 81 be checked for having been erased.
        if (size.rows > 25) {
            EXPECT_EQ(resized.at(26, 1).character, ' ');
            EXPECT_EQ(resized.at(1, 81).character, ' ');
        }
    }
}

TEST_F(ScreenRendererTest, AfterAStopTheWholeViewIsDrawnAgainBeforeTheRunWaits) {
    screen.start();
    screen.tick();
    screen.count(4);
    console.present();
    // Nothing in the model changes between the two calls of present. A frame holding just the
    // differences would be empty, and the 'Z's, standing for whatever was written during the stop,
    // would remain.
    host.pending.continued = true;
    const std::size_t before = out.bytes().size();
    console.present();
    TerminalEmulator garbled(80, 25, 'Z');
    garbled.feed(std::string_view(out.bytes()).substr(before));
    expectShowsTheModel(garbled, console, 25, 80);
}

// A signal may come in the middle of a frame: what it writes first ends a control
// sequence cut short, then puts the cursor on the line below the text, shows it with
// the default pen and switches automatic margins back on.
TEST_F(ScreenRendererTest, TheHandBackPreparedForASignalLeavesTheCursorBelowTheText) {
    struct Moment {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing and runStatusScreen
        // has the same signature.
        void (*steps)(StatusScreen&);
        int cursorRow;
    };
    // The expected row is the one after the last line printed: the banner fills rows 1 to 3, the
    // spinner stands on row 5, the count on row 6 and "Done!" on row 7.
    const Moment moments[] = {
        {"after the banner", [](StatusScreen& s) { s.start(); }, 4},
        {"after a tick",
         [](StatusScreen& s) {
             s.start();
             s.tick();
         },
         6},
        {"after a count",
         [](StatusScreen& s) {
             s.start();
             s.tick();
             s.count(3);
         },
         7},
        {"after Done!", runStatusScreen, 8},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        ConsoleOnTerminal on;
        moment.steps(on.screen);
        on.console.present();
        const std::string& frames = on.out.bytes();
        // Keeps the escape, the '[' and one byte more of the last sequence. The check below makes
        // sure that something really was cut off.
        const std::size_t cut = frames.rfind('\x1b') + 3;  // inside the last sequence
        ASSERT_LT(cut, frames.size());
        TerminalEmulator emulator(80, 25, 'Q');
        emulator.feed(std::string_view(frames).substr(0, cut));
        // The emulator is still reading the sequence at this point. If the prepared bytes began
        // with an escape instead of CAN, that escape would be taken as the final byte and reported
        // as unexpected.
        emulator.feed(on.host.handBackBytes());
        EXPECT_EQ(emulator.unexpected(), "");
        EXPECT_EQ(emulator.cursorRow(), moment.cursorRow);
        EXPECT_EQ(emulator.cursorColumn(), 1);
        EXPECT_TRUE(emulator.cursorVisible());
        EXPECT_TRUE(emulator.automaticMargins());
        EXPECT_EQ(emulator.pen().foreground, 39);
        EXPECT_EQ(emulator.pen().background, 49);
    }
}

TEST_F(ScreenRendererTest, BeforeTheFirstFrameASignalLeavesTheCursorWhereItIs) {
    console.moveTo(1, 1);  // the display is used, nothing is drawn yet
    // Puts the terminal's cursor somewhere other than the model's row 1, column 1, so that a
    // hand-back which positions it by the model would be noticed.
    terminal.feed("\x1b[12;7H");
    show();
    terminal.feed(host.handBackBytes());
    EXPECT_EQ(terminal.cursorRow(), 12);
    EXPECT_EQ(terminal.cursorColumn(), 7);
    EXPECT_TRUE(terminal.cursorVisible());
    EXPECT_TRUE(terminal.automaticMargins());
    EXPECT_EQ(terminal.unexpected(), "");
}

TEST_F(ScreenRendererTest, TheRetakePreparedForASignalDrawsTheViewAsShown) {
    screen.start();
    screen.tick();
    screen.count(5);
    console.present();
    TerminalEmulator continued(80, 25, 'Z');
    // The emulator gets these bytes and nothing else, so they must carry the whole picture with
    // its colours, as well as hide the cursor and switch the margins off again.
    continued.feed(host.retakeBytes());
    expectShowsTheModel(continued, console, 25, 80);
    EXPECT_FALSE(continued.cursorVisible());
    EXPECT_FALSE(continued.automaticMargins());
}

}  // namespace
}  // namespace fchron
