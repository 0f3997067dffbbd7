#include "console/status_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/plain_console_test_support.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_standard_output.h"
#include "platform/testing/fake_terminal.h"

namespace fchron {
namespace {

class StatusScreenTest : public ::testing::Test {
  protected:
    StatusScreenTest() { console.setUp(); }

    std::string text(int row, int from, int to) const {
        std::string characters;
        for (int column = from; column <= to; ++column) {
            characters += console.cell(row, column).character;
        }
        return characters;
    }

    // Every cell from `from` to `to` on the row carries `attribute`.
    void expectAttribute(int row, int from, int to, std::uint8_t attribute) const {
        for (int column = from; column <= to; ++column) {
            EXPECT_EQ(console.cell(row, column).attribute, attribute)
                << "row " << row << " column " << column;
        }
    }

    void expectBlank(int row, int from = 1) const {
        EXPECT_EQ(text(row, from, 80), std::string(static_cast<std::size_t>(81 - from), ' '))
            << "row " << row;
    }

    void expectCursor(int row, int column) const {
        EXPECT_EQ(console.cursorRow(), row);
        EXPECT_EQ(console.cursorColumn(), column);
    }

    FakeStandardOutput out;
    FakeTerminal terminal;
    FakeClock clock;
    Console console{out, terminal, clock};
    StatusScreen screen{console};
};

TEST_F(StatusScreenTest, StartShowsTheBannerOnAClearScreen) {
    console.moveTo(20, 20);
    console.printText("left over");
    screen.start();
    const std::string banner[] = {"Filechronicle! v1.1",
                                  "- creates bulletin of last 12 uploads, for TriBBS",
                                  "Written by the Filechronicle developers"};
    const std::uint8_t colours[] = {15, 11, 9};
    for (int row = 1; row <= 3; ++row) {
        const std::string& line = banner[row - 1];
        const int length = static_cast<int>(line.size());
        EXPECT_EQ(text(row, 1, length), line);
        expectAttribute(row, 1, length, colours[row - 1]);
        expectBlank(row, length + 1);
    }
    for (int row = 4; row <= 25; ++row) {
        expectBlank(row);
    }
    expectCursor(4, 1);
    EXPECT_EQ(screen.spinnerIndex(), 0);
}

TEST_F(StatusScreenTest, TheSpinnerCyclesThroughItsFourCharacters) {
    screen.start();
    const char expected[] = {'|', '/', '-', '\\', '|', '/', '-', '\\', '|'};
    for (int tick = 1; tick <= 9; ++tick) {
        screen.tick();
        EXPECT_EQ(screen.spinnerIndex(), (tick - 1) % 4 + 1) << "tick " << tick;
        EXPECT_EQ(console.cell(5, 16).character, expected[tick - 1]) << "tick " << tick;
    }
}

TEST_F(StatusScreenTest, TickDrawsTheSpinnerAndWorkingThenStandsOnRow6) {
    screen.start();
    screen.tick();
    EXPECT_EQ(console.cell(5, 16), (Cell{'|', 14}));
    EXPECT_EQ(text(5, 17, 27), " Working...");
    expectAttribute(5, 17, 27, 12);
    expectBlank(5, 28);
    EXPECT_EQ(text(5, 1, 15), std::string(15, ' '));
    expectCursor(6, 1);
}

TEST_F(StatusScreenTest, CountShowsTheNumberAfterItsLabelThenStandsOnRow7) {
    struct Case {
        std::int64_t n;
        std::string text;
    };
    // A count past 32767 is the true count too, however long the log.
    for (const Case& c : {Case{7, " 7 "}, Case{40000, " 40000 "}}) {
        SCOPED_TRACE(c.n);
        screen.start();
        screen.tick();
        screen.count(c.n);
        const int last = 14 + static_cast<int>(c.text.size());
        EXPECT_EQ(text(6, 1, 14), "Uploads found:");
        expectAttribute(6, 1, 14, 15);
        EXPECT_EQ(text(6, 15, last), c.text);
        expectAttribute(6, 15, last, 14);
        expectBlank(6, last + 1);
        expectCursor(7, 1);
    }
}

TEST_F(StatusScreenTest, TheCountIsRewrittenInPlaceAfterEveryLine) {
    screen.start();
    for (std::int16_t n : {0, 0, 1, 1, 12, 205}) {
        screen.tick();
        screen.count(n);
    }
    EXPECT_EQ(text(6, 1, 19), "Uploads found: 205 ");
    expectBlank(6, 20);
    for (int row = 7; row <= 25; ++row) {
        expectBlank(row);
    }
    expectCursor(7, 1);
}

TEST_F(StatusScreenTest, AOneLineLogEndsWithDoneAndRow5BlankFromColumn16) {
    screen.start();
    screen.tick();
    screen.count(0);
    screen.finish();
    expectBlank(5, 16);
    expectAttribute(5, 16, 27, 10);
    EXPECT_EQ(text(6, 1, 17), "Uploads found: 0 ");
    EXPECT_EQ(text(7, 17, 21), "Done!");
    expectAttribute(7, 17, 21, 10);
    EXPECT_EQ(text(7, 1, 16), std::string(16, ' '));
    expectBlank(7, 22);
    EXPECT_EQ(console.attribute(), 10);
    expectCursor(8, 1);
}

// The screen replays what it has recorded of a tick or a count; the bytes, the cells and
// the console's state must stay those of the operations themselves, performed here one by
// one on a console of their own. In stream mode and on the display.
class StatusScreenReplayTest : public ::testing::TestWithParam<bool> {
  protected:
    StatusScreenReplayTest() {
        terminal.outputIsTerminal = !GetParam();
        console.setUp();
    }

    void plainTick(int spinner) {
        Console& c = plain.console;
        c.moveTo(5, 16);
        c.setForeground(14);
        c.printText(std::string(1, "|/-\\"[(spinner - 1) % 4]));
        c.setForeground(12);
        c.printLine(" Working...");
    }

    void plainCount(std::int64_t n) {
        Console& c = plain.console;
        c.moveTo(6, 1);
        c.setForeground(15);
        c.printText("Uploads found:");
        c.setForeground(14);
        c.printIntegerLine(n);
    }

    // Writes over cells of the screen's texts, and then puts the cursor and the colour
    // back where the tick or the count starts from.
    void scribble(int row, int column, int backToRow, int backToForeground) {
        for (Console* c : {&console, &plain.console}) {
            c->moveTo(row, column);
            c->printLine("scribble");
            c->moveTo(backToRow, 1);
            c->setForeground(backToForeground);
        }
    }

    void expectAlike(const std::string& when) const { plain.expectAlike(console, out, when); }

    FakeStandardOutput out;
    FakeTerminal terminal;
    FakeClock clock;
    Console console{out, terminal, clock};
    StatusScreen screen{console};
    PlainConsole plain{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Modes, StatusScreenReplayTest, ::testing::Values(true, false),
                         consoleModeName);

TEST_P(StatusScreenReplayTest, EveryLineDoesWhatItsOperationsDo) {
    // Counts that stay, step, jump to a longer text and go back; and, on some lines, a
    // text written before the tick or the count: it leaves the stream short of a line's
    // start, far enough on that the next text no longer fits there, and on the display
    // it stands over the cells of the count. The clock moves on, so that frames are drawn.
    const std::int64_t counts[] = {0, 0, 0, 1, 1, 2, 2, 2, 2, 10, 10, 9, 123456789012, 123456789012,
                                   3, 3, 3, 3, 3, 3, 4, 4};
    const std::string leftOpen(75, 'x');
    int spinner = 0;
    int line = 0;
    for (std::int64_t n : counts) {
        ++line;
        const std::string when = "line " + std::to_string(line);
        if (line == 7 || line == 16) {
            console.printText(leftOpen);
            plain.console.printText(leftOpen);
        }
        if (line == 19) {
            scribble(5, 20, 7, 14);
        }
        screen.tick();
        plainTick(++spinner);
        expectAlike(when + " tick");
        if (line == 14) {
            scribble(6, 3, 6, 12);
        }
        if (line == 8 || line == 10 || line == 17) {
            console.printText(leftOpen);
            plain.console.printText(leftOpen);
        }
        screen.count(n);
        plainCount(n);
        expectAlike(when + " count");
        for (FakeClock* c : {&clock, &plain.clock}) {
            c->advance(line % 3 == 0 ? ScreenRenderer::framePeriodMilliseconds : 1);
        }
    }
}

// Many lines at once, as the scan shows the lines in which the count stands: the same
// as a tick and a count for each. Stretches of every length from every place of the
// spinner's cycle, counts that stay and change, and texts written between stretches
// that leave the recordings behind. In stream mode the bytes are the same too; on the
// display a frame may come later in a stretch, so the screen model is compared.
TEST_P(StatusScreenReplayTest, ManyLinesAtOnceDoWhatEachLineDoes) {
    struct Stretch {
        std::size_t lines;
        std::int64_t count;
    };
    const Stretch stretches[] = {{1, 0},  {3, 0},  {0, 0},   {1, 0},  {2, 0},
                                 {4, 0},  {5, 1},  {7, 1},   {8, 1},  {9, 1},
                                 {1, 2},  {1, 2},  {6, 3},   {64, 3}, {13, 3},
                                 {2, 10}, {3, 10}, {11, 10}, {1, 9},  {31, 9},
                                 {4, 9},  {5, 9},  {6, 9},   {7, 9},  {2, 123456789012},
                                 {9, 7}};
    const std::string leftOpen(75, 'x');
    int spinner = 0;
    int stretch = 0;
    for (const Stretch& s : stretches) {
        ++stretch;
        const std::string when = "stretch " + std::to_string(stretch);
        if (stretch == 10 || stretch == 21) {
            console.printText(leftOpen);
            plain.console.printText(leftOpen);
        }
        if (stretch == 17) {
            scribble(5, 20, 6, 12);
        }
        screen.tickAndCountLines(s.lines, s.count);
        for (std::size_t line = 0; line < s.lines; ++line) {
            plainTick(++spinner);
            plainCount(s.count);
        }
        if (GetParam()) {
            expectAlike(when);
        } else {
            plain.expectSameModel(console, when);
        }
        EXPECT_EQ(screen.spinnerIndex(), spinner == 0 ? 0 : (spinner - 1) % 4 + 1) << when;
        for (FakeClock* c : {&clock, &plain.clock}) {
            c->advance(stretch % 3 == 0 ? ScreenRenderer::framePeriodMilliseconds : 1);
        }
    }
}

// On the display, the frame that comes in a stretch shows where the stretch ended.
TEST_F(StatusScreenTest, AFrameInManyLinesShowsTheLastOfThem) {
    for (int line = 0; line < 8; ++line) {
        screen.tick();
        screen.count(5);
    }
    clock.advance(ScreenRenderer::framePeriodMilliseconds);
    const std::size_t before = out.bytes().size();
    screen.tickAndCountLines(6, 5);  // lines 9 to 14: the spinner from "|" to "/"
    const std::string frame = out.bytes().substr(before);
    EXPECT_NE(frame.find('/'), std::string::npos) << frame;
    EXPECT_EQ(frame.find('|'), std::string::npos) << frame;
    EXPECT_EQ(console.cell(5, 16).character, '/');
}

}  // namespace
}  // namespace fchron
