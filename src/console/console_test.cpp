/*
 * Drives a Console built on a fake standard output, terminal and clock, and checks the three
 * things it leaves behind: the cells of its model, its cursor and colour, and the bytes sent out.
 * The first tests cover the display, those on StreamModeTest the byte stream, and the recording
 * tests run in both modes. A mode or size takes effect only through setUp, so tests alter the fake
 * terminal first and then call setUp again. The replay tests hold a console that replays against
 * one that performs the operations each time, and the last test holds printing against a small
 * model of the wrapping and scrolling rule.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/plain_console_test_support.h"
#include "failure/run_failure.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_standard_output.h"
#include "platform/testing/fake_terminal.h"

namespace fchron {
namespace {

// The console of every display test, already set up. Fixtures derived from this one change the
// fake terminal in their own constructors and set the console up a second time, which replaces the
// mode chosen here before anything was drawn.
class ConsoleTest : public ::testing::Test {
  protected:
    ConsoleTest() { console.setUp(); }

    // The characters of one row from column `from` to column `to`.
    std::string text(int row, int from, int to) const {
        // Both ends are included, and a `from` beyond `to` gives the empty string.
        std::string characters;
        for (int column = from; column <= to; ++column) {
            characters += console.cell(row, column).character;
        }
        return characters;
    }

    std::string wholeRow(int row) const { return text(row, 1, console.width()); }

    // Reads the model's cursor, not the terminal's. A column of 81 is a proper value here: it says
    // that the last cell of an 80-column row has been written and the wrap is still to come.
    void expectCursor(int row, int column) const {
        EXPECT_EQ(console.cursorRow(), row);
        EXPECT_EQ(console.cursorColumn(), column);
    }

    // Marks row r with the letter 'A' + r - 1 in column 1, bottom row included.
    void markEveryRow() {
        // One character at column 1 always fits and no line end follows, so even the bottom row is
        // marked without a scroll. On 25 rows the letters run from 'A' to 'Y', and the cursor is
        // left at row 25, column 2.
        for (int row = 1; row <= console.height(); ++row) {
            console.moveTo(row, 1);
            console.printText(std::string(1, static_cast<char>('A' + row - 1)));
        }
    }

    // The console is declared last because its constructor takes references to the three fakes:
    // members are built in this order and destroyed in reverse, so the fakes outlive it.
    FakeStandardOutput out;
    FakeTerminal terminal;
    FakeClock clock;
    Console console{out, terminal, clock};
};

// The number of the RunFailure that the operation throws, or 0 when it returns normally, so that
// comparing with 5 also catches a call that was wrongly accepted. The message and class are
// checked on the way; an exception of another type passes through and fails the test.
int failureNumberOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.message(), "Illegal function call");
        EXPECT_EQ(failure.failureClass(), FailureClass::Ordinary);
        return failure.number();
    }
    return 0;
}

TEST_F(ConsoleTest, SetUpChoosesTheDisplayModeOfTheTerminalAndDrawsNothing) {
    // The fixture's constructor has already run setUp with the size the fake terminal starts with.
    EXPECT_EQ(console.width(), 80);
    EXPECT_EQ(console.height(), 25);
    EXPECT_FALSE(console.streamMode());
    EXPECT_EQ(console.attribute(), 7);
    EXPECT_TRUE(out.bytes().empty());

    // The width stays 80 although the terminal has 132 columns: the screen takes the size of a
    // display mode, not the terminal's own size.
    terminal.terminalSize = TerminalSize{132, 43};
    console.setUp();
    EXPECT_EQ(console.width(), 80);
    EXPECT_EQ(console.height(), 43);
    EXPECT_TRUE(out.bytes().empty());
}

TEST_F(ConsoleTest, SetUpFallsBackTo80By25WhenTheSizeCannotBeUsed) {
    // First a terminal that reports no size, then one with a single row, where a scrolling window
    // of rows 1 to H - 1 would have no row at all.
    for (const auto& size : {std::optional<TerminalSize>{}, std::optional{TerminalSize{80, 1}}}) {
        terminal.terminalSize = size;
        console.setUp();
        EXPECT_EQ(console.width(), 80);
        EXPECT_EQ(console.height(), 25);
    }
}

TEST_F(ConsoleTest, SetUpChoosesStreamModeWhenStandardOutputIsNoTerminal) {
    terminal.outputIsTerminal = false;
    console.setUp();
    EXPECT_TRUE(console.streamMode());
}

TEST_F(ConsoleTest, ClearBlanksEveryCellInTheCurrentColourAndHomesTheCursor) {
    // The letters are there so that the blanks found afterwards must come from clear and not from
    // setUp.
    markEveryRow();
    console.setForeground(12);
    console.clear();
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(wholeRow(row), std::string(80, ' ')) << "row " << row;
        EXPECT_EQ(console.cell(row, 1).attribute, 12);
        EXPECT_EQ(console.cell(row, 80).attribute, 12);
    }
    expectCursor(1, 1);
}

// One text printed on row 3: where it starts, and where its first character and the cursor must
// end up.
struct FitCase {
    const char* name;
    int startColumn;  // 81 means the row has just been filled
    int length;
    int firstRow;  // where the text's first byte lands
    int firstColumn;
    int cursorRow;  // after printText
    int cursorColumn;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitTest : public ConsoleTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitTest, PrintTextStartsOnTheNextLineOnlyWhenTheTextDoesNotFit) {
    const FitCase& c = GetParam();
    // moveTo refuses column 81, so the state after a full row can only be reached by writing into
    // column 80.
    if (c.startColumn == 81) {
        console.moveTo(3, 80);
        console.printText("#");
    } else {
        console.moveTo(3, c.startColumn);
    }
    console.printText(std::string(static_cast<std::size_t>(c.length), 'x'));
    // An empty text has no first character to look for, and its firstColumn of 81 lies off the
    // screen.
    if (c.length > 0) {
        EXPECT_EQ(console.cell(c.firstRow, c.firstColumn).character, 'x');
        // The cell to the left must not hold an 'x', which shows that the text starts exactly
        // here; at column 1 there is no such cell.
        const int before = c.firstColumn - 1;
        if (before >= 1) {
            EXPECT_NE(console.cell(c.firstRow, before).character, 'x');
        }
    }
    expectCursor(c.cursorRow, c.cursorColumn);
}

// The room left is 80 - (column - 1). At column 78 that is 3, so three characters fill the row and
// five go to row 4, leaving the cursor at column 6. At column 81 it is 0: one character moves on,
// while an empty text still fits and stays. A text at column 1 is never moved, so 200 characters
// from row 3 fill rows 3 and 4 and put 40 on row 5, with the cursor at column 41.
INSTANTIATE_TEST_SUITE_P(
    Console, FitTest,
    ::testing::Values(FitCase{"FiveAtColumn78GoToTheNextRow", 78, 5, 4, 1, 4, 6},
                      FitCase{"ThreeAtColumn78FillTheRow", 78, 3, 3, 78, 3, 81},
                      FitCase{"OneAtColumn80FillsTheRow", 80, 1, 3, 80, 3, 81},
                      FitCase{"TwoAtColumn80GoToTheNextRow", 80, 2, 4, 1, 4, 3},
                      FitCase{"OneOnAFullRowGoesToTheNextRow", 81, 1, 4, 1, 4, 2},
                      FitCase{"NothingOnAFullRowStaysThere", 81, 0, 3, 81, 3, 81},
                      FitCase{"LongerThanTheRowFromColumn1FillsRowAfterRow", 1, 200, 3, 1, 5, 41},
                      FitCase{"ExactlyARowFromColumn1", 1, 80, 3, 1, 3, 81}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, ATextEndingInTheLastColumnIsFollowedByOneLineEndOnly) {
    // Ten characters from column 71 end in column 80, and the cursor waits at 81. Had the wrap
    // been made at once, the line end that follows would land on row 5 instead of row 4.
    console.moveTo(3, 71);
    console.printText("0123456789");
    expectCursor(3, 81);
    console.printLine("");
    expectCursor(4, 1);
    EXPECT_EQ(wholeRow(4), std::string(80, ' '));
}

TEST_F(ConsoleTest, ACharacterAfterAFullRowGoesToColumn1OfTheNextRow) {
    console.moveTo(3, 1);
    console.printText(std::string(80, 'a'));
    console.printText("b");
    EXPECT_EQ(console.cell(4, 1).character, 'b');
    expectCursor(4, 2);
}

TEST_F(ConsoleTest, PrintLineOfTheEmptyStringOnlyEndsTheLine) {
    console.moveTo(5, 16);
    console.printLine("");
    expectCursor(6, 1);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(wholeRow(row), std::string(80, ' '));
    }
}

// A cell takes the colour in force when it is printed; a later setForeground leaves the cells
// already written as they were.
TEST_F(ConsoleTest, PrintingWritesTheCurrentAttribute) {
    console.moveTo(5, 16);
    console.setForeground(14);
    console.printText("|");
    console.setForeground(12);
    console.printText("W");
    EXPECT_EQ(console.cell(5, 16), (Cell{'|', 14}));
    EXPECT_EQ(console.cell(5, 17), (Cell{'W', 12}));
    expectCursor(5, 18);
}

TEST_F(ConsoleTest, ALineEndOnTheWindowsLastRowScrollsTheWindowButNotTheBottomRow) {
    // The letters show which rows move: after one scroll row r holds the letter of row r + 1,
    // which is 'A' + r.
    markEveryRow();
    console.moveTo(24, 5);
    console.setForeground(12);
    console.printLine("");
    expectCursor(24, 1);
    for (int row = 1; row <= 23; ++row) {
        EXPECT_EQ(console.cell(row, 1).character, 'A' + row) << "row " << row;
    }
    EXPECT_EQ(wholeRow(24), std::string(80, ' '));
    // The row that a scroll opens is blanked in the colour current at that time, 12, not in the 7
    // that the letters were printed in.
    EXPECT_EQ(console.cell(24, 1).attribute, 12);
    // Row 25 lies outside the scrolling window and keeps its 'Y'.
    EXPECT_EQ(console.cell(25, 1).character, 'Y');
}

TEST_F(ConsoleTest, ALineEndOnTheBottomRowScrollsTheWindowAndLandsOnItsLastRow) {
    markEveryRow();
    console.moveTo(25, 3);
    // The 'z' goes on the bottom row itself. The line end then scrolls rows 1 to 24 and puts the
    // cursor on row 24, so the bottom row is left and not moved.
    console.printLine("z");
    expectCursor(24, 1);
    EXPECT_EQ(console.cell(1, 1).character, 'B');
    EXPECT_EQ(console.cell(23, 1).character, 'X');
    EXPECT_EQ(wholeRow(24), std::string(80, ' '));
    EXPECT_EQ(text(25, 1, 4), "Y z ");
}

TEST_F(ConsoleTest, WrappingOnTheWindowsLastRowScrolls) {
    markEveryRow();
    console.moveTo(24, 1);
    // Starting at column 1, the text is not moved to a new line first. Its first 80 characters
    // fill row 24, the wrap scrolls them up to row 23, and the 81st lands at column 1 of the new
    // row 24.
    console.printText(std::string(81, 'w'));
    expectCursor(24, 2);
    EXPECT_EQ(wholeRow(23), std::string(80, 'w'));
    EXPECT_EQ(text(24, 1, 2), "w ");
    EXPECT_EQ(console.cell(25, 1).character, 'Y');
}

struct IntegerCase {
    std::int64_t n;
    const char* text;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << c.n;
}

class IntegerTextTest : public ConsoleTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerTextTest, PrintsSignDigitsAndASpaceThenEndsTheLine) {
    const IntegerCase& c = GetParam();
    const std::string expected = c.text;
    // Even the longest text, 21 characters, ends at column 35 from here, so no case is moved by
    // the fit test.
    console.moveTo(6, 15);
    console.printIntegerLine(c.n);
    EXPECT_EQ(text(6, 15, 14 + static_cast<int>(expected.size())), expected);
    // The cell after the text must still be blank, which catches a text longer than expected.
    EXPECT_EQ(console.cell(6, 15 + static_cast<int>(expected.size())).character, ' ');
    expectCursor(7, 1);
}

// A number of 0 or more has a space in the place of the sign, and every text ends in a space.
// INT64_MIN gives the longest one, a sign, 19 digits and a space, which fills the 21 bytes of the
// console's buffer exactly; it is also the value whose negation does not fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(Console, IntegerTextTest,
                         ::testing::Values(IntegerCase{0, " 0 "}, IntegerCase{7, " 7 "},
                                           IntegerCase{205, " 205 "}, IntegerCase{-1, "-1 "},
                                           IntegerCase{32767, " 32767 "},
                                           IntegerCase{-32768, "-32768 "},
                                           // Counts of the longest logs.
                                           IntegerCase{32768, " 32768 "},
                                           IntegerCase{40000, " 40000 "},
                                           IntegerCase{INT64_MAX, " 9223372036854775807 "},
                                           IntegerCase{INT64_MIN, "-9223372036854775808 "}));

TEST_F(ConsoleTest, TheIntegerTextPassesTheFitTestAsOneText) {
    // Sign, digits and closing space move together: nothing of the text may stay behind in columns
    // 75 to 80 of row 6. It is printed on row 7, and its own line end takes the cursor to row 8.
    console.moveTo(6, 75);
    console.printIntegerLine(-32768);  // seven bytes, six columns left
    EXPECT_EQ(text(7, 1, 7), "-32768 ");
    EXPECT_EQ(text(6, 75, 80), std::string(6, ' '));
    expectCursor(8, 1);
}

struct AttributeCase {
    int foreground;
    std::uint8_t attribute;
};

void PrintTo(const AttributeCase& c, std::ostream* os) {
    *os << c.foreground;
}

class AttributeTest : public ConsoleTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(AttributeTest, ForegroundGivesTheAttributeOnBlack) {
    console.setForeground(GetParam().foreground);
    EXPECT_EQ(console.attribute(), GetParam().attribute);
    // The attribute is checked on a printed cell as well, since that is where the colour has its
    // effect.
    console.moveTo(1, 1);
    console.printText("x");
    EXPECT_EQ(console.cell(1, 1).attribute, GetParam().attribute);
}

// The attribute is the colour modulo 16, plus 128 from 16 on: 30 gives 14 + 128 = 142 and 31 gives
// 15 + 128 = 143. Colour 16 gives 128 alone, the lowest value with that bit set.
INSTANTIATE_TEST_SUITE_P(Console, AttributeTest,
                         ::testing::Values(AttributeCase{0, 0}, AttributeCase{7, 7},
                                           AttributeCase{15, 15}, AttributeCase{16, 128},
                                           AttributeCase{30, 142}, AttributeCase{31, 143}));

TEST_F(ConsoleTest, SetForegroundOutsideTheColoursFailsWithIllegalFunctionCall) {
    // A colour other than the initial 7, so that the check in the loop tells an attribute left
    // alone from one that was reset.
    console.setForeground(9);
    for (int bad : {32, -1, 255}) {
        EXPECT_EQ(failureNumberOf([&] { console.setForeground(bad); }), 5) << bad;
        EXPECT_EQ(console.attribute(), 9);
    }
}

TEST_F(ConsoleTest, MoveToOffTheScreenFailsAndLeavesTheCursor) {
    console.moveTo(5, 16);
    const int rows = console.height();
    const int columns = console.width();
    // The first four places each break one bound by one step: the row above and below, the column
    // right and left. The last one breaks two at once.
    const std::pair<int, int> offScreen[] = {
        {0, 5}, {rows + 1, 1}, {1, columns + 1}, {1, 0}, {-1, -1}};
    for (const auto& place : offScreen) {
        const int row = place.first;
        const int column = place.second;
        EXPECT_EQ(failureNumberOf([&] { console.moveTo(row, column); }), 5) << row << "," << column;
        expectCursor(5, 16);
    }
}

TEST_F(ConsoleTest, MoveToReachesEveryCornerIncludingTheBottomRow) {
    // Row 25 can be reached by moveTo although a line end never takes the cursor there.
    const std::pair<int, int> corners[] = {{1, 1}, {1, 80}, {25, 1}, {25, 80}};
    for (const auto& [row, column] : corners) {
        console.moveTo(row, column);
        expectCursor(row, column);
    }
}

TEST_F(ConsoleTest, BeepSendsTheBellByteToStandardOutput) {
    console.beep();
    // The output is the bell byte alone, so a beep does not start the drawing of the screen.
    EXPECT_EQ(out.bytes(), "\x07");
    expectCursor(1, 1);
}

TEST_F(ConsoleTest, SystemBytesAreTypedAtTheCursorLikeATeletype) {
    console.clear();
    console.setForeground(14);
    console.moveTo(4, 1);
    console.printText("ab");
    // Carriage return and line feed act one after the other: from row 4, column 3 the first goes
    // back to column 1 and the second down to row 5. The second pair takes the cursor from the end
    // of "Fail" to row 6, column 1.
    console.writeThroughSystem("\r\nFail\r\n");
    EXPECT_EQ(text(4, 1, 3), "ab ");
    EXPECT_EQ(text(5, 1, 5), "Fail ");
    EXPECT_EQ(console.cell(5, 1).attribute, 14);
    expectCursor(6, 1);
}

TEST_F(ConsoleTest, SystemLineFeedKeepsTheColumnAndScrollsLikeALineEnd) {
    console.clear();
    markEveryRow();
    console.moveTo(24, 3);
    // A bare line feed moves down without going back to column 1, unlike the line end of
    // printLine. On row 24 it scrolls the window, so the 'X' of row 24 turns up on row 23.
    console.writeThroughSystem("\n");
    expectCursor(24, 3);
    EXPECT_EQ(console.cell(23, 1).character, 'X');
    EXPECT_EQ(console.cell(25, 1).character, 'Y');
}

TEST_F(ConsoleTest, SystemBytesWrapAfterAFullRow) {
    // The clear puts the display in use. Without an operation of that kind the bytes would bypass
    // the model, as they do in the test of a screen not yet used.
    console.clear();
    console.writeThroughSystem(std::string(81, 'r'));
    EXPECT_EQ(wholeRow(1), std::string(80, 'r'));
    EXPECT_EQ(console.cell(2, 1).character, 'r');
    expectCursor(2, 2);
}

TEST_F(ConsoleTest, SystemBellRingsWithoutTouchingTheScreen) {
    console.clear();
    console.moveTo(3, 3);
    console.writeThroughSystem("\x07");
    // The byte is searched for rather than the whole output compared, because a display in use may
    // have written bytes of its own there.
    EXPECT_NE(out.bytes().find('\x07'), std::string::npos);
    EXPECT_EQ(wholeRow(3), std::string(80, ' '));
    expectCursor(3, 3);
}

TEST_F(ConsoleTest, SystemBytesBeforeTheScreenIsUsedGoStraightToTheTerminal) {
    // Only setUp has run, so nothing has been drawn yet. The bytes go out exactly as given, and
    // neither the cells nor the cursor of the model follow them.
    console.writeThroughSystem("\r\nOut of memory\r\n");
    EXPECT_EQ(out.bytes(), "\r\nOut of memory\r\n");
    EXPECT_EQ(wholeRow(1), std::string(80, ' '));
    expectCursor(1, 1);
}

class StreamModeTest : public ConsoleTest {
  protected:
    // The base constructor has set the console up for a terminal by now; this second setUp makes
    // it a stream before a test prints anything.
    StreamModeTest() {
        terminal.outputIsTerminal = false;
        console.setUp();
    }
};

TEST_F(StreamModeTest, PrintingWritesTheBytesWithCrLfLineEnds) {
    console.printText("abc");
    console.printLine("de");
    console.printIntegerLine(-5);
    console.printLine("");
    // The first two texts share a line because printText writes no line end, and the empty
    // printLine adds a bare CR LF.
    EXPECT_EQ(out.bytes(), "abcde\r\n-5 \r\n\r\n");
}

// The integer text is made again only when the number changes; every number must still
// print as its own text, the first one and a repeated one alike.
TEST_F(StreamModeTest, EveryIntegerPrintsAsItsOwnTextRepeatedOrNot) {
    // The first 0 equals the initial value of the console's remembered integer, so only the flag
    // that an integer is known keeps an empty text from being printed. No number here is one more
    // than the number before it, so each change has its text made from scratch.
    for (const std::int16_t n : {0, 0, 7, 7, -1, 205, 205, 0, -32768, 32767}) {
        console.printIntegerLine(n);
    }
    EXPECT_EQ(out.bytes(),
              " 0 \r\n 0 \r\n 7 \r\n 7 \r\n-1 \r\n 205 \r\n 205 \r\n 0 \r\n-32768 \r\n 32767 \r\n");
}

// A count that grows by one has its digits stepped in place: through every carry, and
// into a new digit, each text is the one made afresh.
TEST_F(StreamModeTest, AnIntegerGrowingByOnePrintsAsItsOwnText) {
    std::string expected;
    // From -2 the sign goes away between -1 and 0. From 8 and 98 the digits run out of places at 9
    // and 99, and a longer text must be made. From 1998 the step after 1999 carries through three
    // nines to 2000. The last start runs up to INT64_MAX itself, beyond which no next number
    // exists.
    for (const std::int64_t from : {std::int64_t{-2}, std::int64_t{8}, std::int64_t{98},
                                    std::int64_t{1998}, std::int64_t{32766}, INT64_MAX - 2}) {
        for (std::int64_t step = 0; step < 3; ++step) {
            const std::int64_t n = from + step;
            console.printIntegerLine(n);
            // The expected text comes from std::to_string, so it owes nothing to the console's
            // stepping of digits.
            expected += (n < 0 ? "" : " ") + std::to_string(n) + " \r\n";
        }
    }
    EXPECT_EQ(out.bytes(), expected);
}

TEST_F(StreamModeTest, APrintedLineThatDoesNotFitStartsAndEndsWithALineEnd) {
    console.printText(std::string(77, 'a'));
    // The line end put in first brings the stream back to column 1, so the 'd' printed later
    // follows the second line end directly.
    console.printLine("ccccc");  // five bytes, three columns left
    console.printText("d");
    EXPECT_EQ(out.bytes(), std::string(77, 'a') + "\r\nccccc\r\nd");
}

TEST_F(StreamModeTest, TheFitTestCountsTheStreamsOwnColumn) {
    console.moveTo(10, 1);  // the screen's cursor plays no part in the stream
    console.printText(std::string(77, 'a'));
    console.printText("bbb");  // columns 78 to 80: fits
    console.printLine("");
    console.printText(std::string(77, 'a'));
    console.printText("ccccc");  // five bytes, three columns left
    EXPECT_EQ(out.bytes(), std::string(77, 'a') + "bbb\r\n" + std::string(77, 'a') + "\r\nccccc");
}

TEST_F(StreamModeTest, NoLineEndIsInsertedInsideALongText) {
    // At column 1 a text of any length is written as it is, which leaves the stream at column 101.
    // The room left is then 80 - 100 = -20, a number that must be signed: as an unsigned one it
    // would be huge and the 'b' would seem to fit.
    console.printText(std::string(100, 'a'));
    console.printText("b");  // column 101 is past the width: a line end first
    EXPECT_EQ(out.bytes(), std::string(100, 'a') + "\r\nb");
}

TEST_F(StreamModeTest, TheScreenModelIsNotTouchedByPrinting) {
    console.setForeground(14);
    console.printLine("hello");
    // The cell is still the blank that setUp left, in colour 7: a new colour touches no cell until
    // something is written in it.
    EXPECT_EQ(console.cell(1, 1), (Cell{' ', 7}));
    expectCursor(1, 1);
    EXPECT_EQ(console.attribute(), 14);
}

TEST_F(StreamModeTest, ClearAndMoveToActOnTheModelAndWriteNothing) {
    console.setForeground(12);
    console.clear();
    console.moveTo(7, 17);
    expectCursor(7, 17);
    EXPECT_EQ(console.cell(1, 1).attribute, 12);
    // Both calls must be silent too, as a stream has no drawn screen to finish or to give back.
    console.present();
    console.handBack();
    EXPECT_TRUE(out.bytes().empty());
    // The bounds of the screen are kept even where nothing is drawn: row 26 is refused on 25 rows.
    EXPECT_EQ(failureNumberOf([&] { console.moveTo(26, 1); }), 5);
}

TEST_F(StreamModeTest, BeepAndSystemBytesGoIntoTheStream) {
    console.printText("x");
    console.beep();
    console.writeThroughSystem("\r\nreport\r\n");
    EXPECT_EQ(out.bytes(), "x\x07\r\nreport\r\n");
}

// A group of operations recorded once and then replayed, in stream mode and on the
// display, beside a console of its own that performs the operations every time.
class ConsoleRecordingTest : public ConsoleTest, public ::testing::WithParamInterface<bool> {
  protected:
    // The parameter is true for stream mode. The setUp in the base constructor ran before the
    // terminal was changed here, so it is repeated.
    ConsoleRecordingTest() {
        terminal.outputIsTerminal = !GetParam();
        console.setUp();
    }

    // Performs the same operations on both consoles.
    void onBoth(const std::function<void(Console&)>& operations) {
        operations(console);
        operations(plain.console);
    }

    // Built from the same parameter, so that both consoles run in the same mode.
    PlainConsole plain{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Modes, ConsoleRecordingTest, ::testing::Values(true, false),
                         consoleModeName);

TEST_P(ConsoleRecordingTest, AReplayDoesWhatTheGroupDid) {
    // "ab" covers columns 4 and 5 and "cd" columns 6 and 7 of row 9, so the two prints join into
    // one span of four cells in two colours, which is what a recording can hold on the display.
    const auto group = [](Console& c) {
        c.moveTo(9, 4);
        c.setForeground(13);
        c.printText("ab");
        c.setForeground(2);
        c.printLine("cd");
    };
    // Brings back the state the recording starts from. The group itself leaves colour 2 and, in
    // stream mode, the cursor at row 9, column 4, so without this no replay would be allowed.
    const auto between = [](Console& c) {
        c.moveTo(10, 1);
        c.setForeground(7);
    };
    ConsoleRecording recording;
    onBoth(between);
    console.performAndRecord(recording, [&] { group(console); });
    group(plain.console);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Cells of the group changed in between are written again.
        onBoth([&](Console& c) {
            between(c);
            // The second round spoils the cell at row 9, column 5, which a replay must repair; the
            // other rounds find the span as the group left it.
            if (round == 2) {
                c.moveTo(9, 5);
                c.printLine("x");
                between(c);
            }
        });
        ASSERT_TRUE(console.canReplay(recording));
        console.replay(recording);
        group(plain.console);
        // Both models are drawn completely before they are compared, so the result does not hang
        // on when a frame was last due.
        console.present();
        plain.console.present();
        plain.expectAlike(console, out);
    }
}

TEST_P(ConsoleRecordingTest, AReplayNeedsTheStateItWasRecordedFrom) {
    ConsoleRecording recording;
    console.moveTo(3, 3);
    console.setForeground(4);
    console.performAndRecord(recording, [&] { console.printLine("ab"); });
    struct Case {
        int row;
        int column;
        int foreground;
        bool replays;
    };
    // Each refused case differs from the recorded state in just one of row, column and colour.
    // This holds in stream mode too, where the bytes printed would have been the same.
    for (const Case& c :
         {Case{3, 3, 4, true}, Case{2, 3, 4, false}, Case{3, 2, 4, false}, Case{3, 3, 5, false}}) {
        SCOPED_TRACE(c.row * 10000 + c.column * 100 + c.foreground);
        console.moveTo(c.row, c.column);
        console.setForeground(c.foreground);
        EXPECT_EQ(console.canReplay(recording), c.replays);
    }
}

// After a replay the console knows its state without looking at it, until any other
// operation comes: one that moves the cursor, changes the colour, the stream's column
// or the screen leaves no recording of the old state replayable; one that changes nothing
// leaves it as it was. (In stream mode printing leaves the model's cursor alone.)
TEST_P(ConsoleRecordingTest, AfterAReplayAnyOtherOperationIsLookedAt) {
    const bool stream = GetParam();
    struct Case {
        const char* name;
        std::function<void(Console&, FakeTerminal&)> operation;
        // Whether the state is still the one the replay left, in stream mode and on the display.
        bool sameInStream;
        bool sameOnDisplay;
    };
    // In stream mode a printed line or integer returns the stream to column 1 and leaves the
    // model's cursor alone, so the state is the same again; a text without a line end leaves it at
    // column 2, where no recording may start. A clear sends the cursor to row 1, column 1 in both
    // modes.
    const Case cases[] = {
        {"nothing", [](Console&, FakeTerminal&) {}, true, true},
        {"moves the cursor", [](Console& c, FakeTerminal&) { c.moveTo(3, 2); }, false, false},
        {"moves it where it is",
         [](Console& c, FakeTerminal&) { c.moveTo(c.cursorRow(), c.cursorColumn()); }, true, true},
        {"changes the colour", [](Console& c, FakeTerminal&) { c.setForeground(5); }, false, false},
        {"prints a text", [](Console& c, FakeTerminal&) { c.printText("x"); }, false, false},
        {"prints a line", [](Console& c, FakeTerminal&) { c.printLine("x"); }, true, false},
        {"prints an integer", [](Console& c, FakeTerminal&) { c.printIntegerLine(7); }, true,
         false},
        {"clears", [](Console& c, FakeTerminal&) { c.clear(); }, false, false},
        // The stream's own column stays: the bytes pass the model by.
        {"writes through the system", [](Console& c, FakeTerminal&) { c.writeThroughSystem("x"); },
         true, false},
        {"sets up another size",
         [](Console& c, FakeTerminal& t) {
             t.terminalSize = TerminalSize{80, 50};
             c.setUp();
         },
         false, false},
        {"sets up the other mode",
         [](Console& c, FakeTerminal& t) {
             t.outputIsTerminal = !t.outputIsTerminal;
             c.setUp();
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two cases change the fake terminal, so its size and mode are put back before
        // each case.
        terminal.terminalSize = TerminalSize{80, 25};
        terminal.outputIsTerminal = !stream;
        console.setUp();
        const auto toBefore = [&] {
            console.moveTo(2, 1);
            console.setForeground(7);
        };
        // `after` starts from the state `before` leaves, another than `before` starts from.
        const auto beforeGroup = [&] {
            console.moveTo(3, 1);
            console.setForeground(4);
            console.printLine("b");
        };
        ConsoleRecording before;
        ConsoleRecording after;
        toBefore();
        console.performAndRecord(before, beforeGroup);
        // Recorded directly after `before`, with no operation between, so it starts from the very
        // state that a replay of `before` leaves.
        console.performAndRecord(after, [&] { console.printLine("a"); });
        ASSERT_TRUE(before.recorded() && after.recorded());
        toBefore();
        ASSERT_TRUE(console.canReplay(before));
        console.replay(before);
        c.operation(console, terminal);
        EXPECT_EQ(console.canReplay(after), stream ? c.sameInStream : c.sameOnDisplay);
        // `before` starts at row 2, column 1 in colour 7, and none of the operations leads there.
        EXPECT_FALSE(console.canReplay(before));
    }
}

// On the display a replay leaves a span alone while nothing has written its row since:
// whatever way cells of it are written over, the next replay puts them back. After a
// set-up the new screen's rows are written a few times over, so that one of them would
// meet the stamp the recording knows from the old screen if the stamps began anew.
TEST(ConsoleReplayTest, AReplayPutsBackASpanWrittenOverInAnyWay) {
    struct Case {
        std::string name;
        std::function<void(Console&)> overwrite;
    };
    // Each way reaches the span, columns 1 to 13 of row 6, by another route. The 20 characters at
    // row 5, column 70 have 11 columns left and so start on row 6, over the whole span. The scroll
    // lifts row 7 with its "up" into row 6.
    std::vector<Case> cases = {
        {"a short text",
         [](Console& c) {
             c.moveTo(6, 4);
             c.printText("zz");
         }},
        {"a wrapping text",
         [](Console& c) {
             c.moveTo(5, 70);
             c.printText(std::string(20, 'w'));
         }},
        {"a clear", [](Console& c) { c.clear(); }},
        {"a scroll",
         [](Console& c) {
             c.moveTo(7, 1);
             c.printText("up");
             c.moveTo(24, 1);
             c.printLine("");
         }},
        {"system bytes",
         [](Console& c) {
             c.moveTo(6, 2);
             c.writeThroughSystem("sys");
         }},
    };
    for (int writes = 0; writes < 8; ++writes) {
        cases.push_back(
            {"a set-up and " + std::to_string(writes) + " writes", [writes](Console& c) {
                 c.setUp();
                 for (int w = 0; w < writes; ++w) {
                     // Even writes go to the span's row and odd ones to row 1, so 0 to 7 writes in
                     // all make 0 to 4 of them on row 6.
                     c.moveTo(w % 2 == 0 ? 6 : 1, 1);
                     c.printText(std::string(1, static_cast<char>('a' + w)));
                 }
             }});
    }
    const auto toStart = [](Console& on) {
        on.moveTo(6, 1);
        on.setForeground(14);
    };
    const auto group = [](Console& on) { on.printLine("span of cells"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two new display consoles for each case, so that no history of rows or recordings is
        // carried over from the case before.
        PlainConsole replaying(false);
        PlainConsole plain(false);
        Console& console = replaying.console;
        ConsoleRecording recording;
        // The moveTo in here also starts the drawing, without which no recording could be replayed
        // on the display.
        toStart(console);
        console.performAndRecord(recording, [&] { group(console); });
        // The second replay finds the span as the first left it; the third, written over.
        for (int round = 0; round <= 2; ++round) {
            if (round == 2) {
                c.overwrite(console);
            }
            toStart(console);
            ASSERT_TRUE(console.canReplay(recording));
            console.replay(recording);
        }
        // The same three rounds, with the overwriting at the same point, but performed. The other
        // console went through the group once more to record it; that wrote the same cells and so
        // makes no difference to the screen.
        for (int round = 0; round <= 2; ++round) {
            if (round == 2) {
                c.overwrite(plain.console);
            }
            toStart(plain.console);
            group(plain.console);
        }
        plain.expectAlike(console, replaying.out);
    }
}

// A recording carries what it knows of the rows of the console it was replayed on; another
// console, however alike its history, compares the cells itself.
TEST_F(ConsoleTest, ASpanKnownInPlaceOnOneConsoleIsComparedOnAnother) {
    ConsoleRecording recording;
    console.clear();
    console.performAndRecord(recording, [&] { console.printText("ab"); });
    console.moveTo(1, 1);
    console.replay(recording);
    FakeStandardOutput otherOut;
    // It shares the terminal and the clock but has an output of its own, so the two screens are
    // not mixed.
    Console other(otherOut, terminal, clock);
    other.setUp();
    other.clear();
    // As many cells in the same place as the recording writes, but other characters: a replay that
    // took the row for unchanged would leave "xy" standing.
    other.printText("xy");
    other.moveTo(1, 1);
    // Nothing in the state word says which console it came from, so the recording is accepted
    // here.
    ASSERT_TRUE(other.canReplay(recording));
    other.replay(recording);
    EXPECT_EQ(other.cell(1, 1).character, 'a');
    EXPECT_EQ(other.cell(1, 2).character, 'b');
}

// A screen set up anew holds none of the cells a replay wrote before: the next replay
// there writes them again.
TEST_F(ConsoleTest, AReplayAfterTheScreenIsSetUpAgainWritesItsCells) {
    ConsoleRecording recording;
    console.clear();
    console.performAndRecord(recording, [&] { console.printText("ab"); });
    console.moveTo(1, 1);
    console.replay(recording);
    console.setUp();
    // Back to the recorded start, row 1, column 1; the size, the mode and the colour are the same
    // as before the set-up.
    console.moveTo(1, 1);
    ASSERT_TRUE(console.canReplay(recording));
    console.replay(recording);
    EXPECT_EQ(text(1, 1, 2), "ab");
}

TEST_P(ConsoleRecordingTest, OnlyAGroupTheRecordingCanStandForIsRecorded) {
    const bool stream = GetParam();
    // The two flags name the modes in which the group must be refused. Where a flag is false the
    // case is skipped, which does not say that the group could be recorded there.
    struct Case {
        const char* name;
        bool stream;
        bool display;
        std::function<void(Console&)> group;
    };
    // The line that is too long has 63 characters and a CR LF, 65 bytes where 64 can be kept. The
    // failing group prints a whole line before colour 99 is refused, so it stops with something
    // already recorded.
    const Case cases[] = {
        {"ends inside a line", true, false, [](Console& c) { c.printText("ab"); }},
        {"fails", true, true,
         [](Console& c) {
             c.printLine("ab");
             c.setForeground(99);
         }},
        {"too long to keep", true, false,
         [](Console& c) { c.printLine(std::string(ConsoleRecording::byteCapacity - 1, 'a')); }},
        {"writes two spans apart", false, true,
         [](Console& c) {
             c.printText("ab");
             c.moveTo(2, 1);
             c.printText("cd");
         }},
        {"scrolls", false, true,
         [](Console& c) {
             c.moveTo(24, 1);
             c.printLine("ab");
         }},
        {"wraps", false, true, [](Console& c) { c.printText(std::string(81, 'a')); }},
        {"clears", true, true, [](Console& c) { c.clear(); }},
        {"beeps", true, true, [](Console& c) { c.beep(); }},
        {"writes through the system", true, true,
         [](Console& c) { c.writeThroughSystem("ab\r\n"); }},
        {"presents", true, true, [](Console& c) { c.present(); }},
        {"hands back", true, true, [](Console& c) { c.handBack(); }},
    };
    for (const Case& c : cases) {
        if (!(stream ? c.stream : c.display)) {
            continue;
        }
        SCOPED_TRACE(c.name);
        // The case before may have stopped inside a line of the stream. The assertion on the first
        // recording also needs the set-up to bring the stream back to the start of a line.
        console.setUp();
        console.moveTo(1, 1);
        ConsoleRecording recording;
        // A recording made before is given up, not kept for the new operations.
        console.performAndRecord(recording, [&] { console.printLine("kept"); });
        ASSERT_TRUE(recording.recorded());
        console.moveTo(1, 1);
        // performAndRecord lets the failure of a group through after it has stopped recording;
        // only the state of the recording matters here.
        try {
            console.performAndRecord(recording, [&] { c.group(console); });
        } catch (const RunFailure&) {
        }
        EXPECT_FALSE(recording.recorded());
    }
}

// In stream mode the bytes also depend on the column of the stream.
TEST_F(StreamModeTest, AStreamRecordingStartsAtTheStartOfALine) {
    ConsoleRecording recording;
    // Leaves the stream at column 3, so the first recording is spoilt from its beginning. The line
    // end inside that group brings the stream back to column 1, and the same group can then be
    // recorded.
    console.printText("ab");
    console.performAndRecord(recording, [&] { console.printLine("cd"); });
    EXPECT_FALSE(recording.recorded());
    console.performAndRecord(recording, [&] { console.printLine("cd"); });
    ASSERT_TRUE(recording.recorded());
    // Cursor and colour are as they were when the recording was made; only the column of the
    // stream stands in the way.
    console.printText("ab");
    EXPECT_FALSE(console.canReplay(recording));
}

// The fit test depends on the width and moveTo on the height, so a recording stands only for
// the screen size it was recorded at.
TEST_P(ConsoleRecordingTest, ARecordingStandsOnlyForTheScreenSizeItWasRecordedAt) {
    struct Case {
        TerminalSize from;
        TerminalSize to;
    };
    // The first pair changes the height alone, the second the width. Thirty characters fit on a
    // row of either width, so the recording is refused for the size itself and not for a different
    // outcome.
    for (const Case& c : {Case{{80, 50}, {80, 25}}, Case{{80, 25}, {40, 25}}}) {
        SCOPED_TRACE(c.to.columns * 100 + c.to.rows);
        terminal.terminalSize = c.from;
        console.setUp();
        ConsoleRecording recording;
        console.performAndRecord(recording, [&] { console.printLine(std::string(30, 'a')); });
        ASSERT_TRUE(recording.recorded());
        terminal.terminalSize = c.to;
        console.setUp();
        EXPECT_FALSE(console.canReplay(recording));
        terminal.terminalSize = c.from;
        console.setUp();
        // No moveTo comes before this, so it also needs setUp to put the cursor back where the
        // recording started.
        EXPECT_TRUE(console.canReplay(recording));
    }
}

// A recording from one mode does not stand for the other.
TEST_F(ConsoleTest, ARecordingStandsOnlyForTheModeItWasRecordedIn) {
    ConsoleRecording recording;
    console.moveTo(1, 1);
    console.performAndRecord(recording, [&] { console.printLine("ab"); });
    // Returns to the recorded start, so that the mode is what differs in the last check.
    console.moveTo(1, 1);
    ASSERT_TRUE(console.canReplay(recording));
    terminal.outputIsTerminal = false;
    console.setUp();
    EXPECT_FALSE(console.canReplay(recording));
}

// A replay writes cells without drawing on the terminal first: on a console that has not
// drawn yet, even from the state the recording was made in, the operations themselves are
// performed.
TEST_F(ConsoleTest, ARecordingReplaysOnTheDisplayOnlyOnceItIsDrawnOn) {
    ConsoleRecording recording;
    console.moveTo(1, 1);
    console.performAndRecord(recording, [&] { console.printLine("ab"); });
    FakeStandardOutput otherOut;
    Console other(otherOut, terminal, clock);
    other.setUp();
    // Size, mode, cursor and colour agree with the recording; what is missing is a first operation
    // that starts the drawing.
    EXPECT_FALSE(other.canReplay(recording));
    other.moveTo(1, 1);
    EXPECT_TRUE(other.canReplay(recording));
}

// The screen as the printing rule leaves it, cell by cell: a text that does not fit in
// the room left on the row starts on the next line, and a line end on the window's last
// row (or below it) scrolls the window's rows up and stays on its last row.
struct RuleModel {
    // Rows and columns count from 1 as on the console, while the vectors are indexed from 0, so
    // every access takes 1 off.
    int width;
    int height;
    std::vector<std::vector<Cell>> cells;
    int row;
    int column;
    std::uint8_t attribute;

    void lineEnd() {
        column = 1;
        // Covers the window's last row and the bottom row alike. With a height of 25, indices 1 to
        // 23 are copied to 0 to 22 in rising order, so that no row is overwritten before it has
        // been copied. Index 23 is blanked in the current colour, index 24, the bottom row, is
        // left alone, and the cursor ends on row 24.
        if (row >= height - 1) {
            for (int r = 1; r < height - 1; ++r) {
                cells[static_cast<std::size_t>(r - 1)] = cells[static_cast<std::size_t>(r)];
            }
            cells[static_cast<std::size_t>(height - 2)].assign(static_cast<std::size_t>(width),
                                                               Cell{' ', attribute});
            row = height - 1;
        } else {
            ++row;
        }
    }

    void print(const std::string& text, bool withLineEnd) {
        // The same test as the console's, written by the last column the text would reach: three
        // characters at column 78 end at 80 and stay, four would end at 81 and move. There is no
        // wrap inside a text, so it must be no longer than a row.
        if (column != 1 && column + static_cast<int>(text.size()) - 1 > width) {
            lineEnd();
        }
        for (const char c : text) {
            cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
                Cell{c, attribute};
            ++column;
        }
        if (withLineEnd) {
            lineEnd();
        }
    }
};

// Texts near the bounds of a row (spans of 1 to 16 cells ending before, at and past the
// last column, on a middle row, the window's last row and the bottom row, with and
// without a line end) leave the cells and the cursor the rule leaves.
TEST(ConsolePrintTest, ATextNearTheRowsEndLeavesWhatTheRuleLeaves) {
    constexpr int width = 80;
    constexpr int height = 25;
    for (const int row : {5, height - 1, height}) {
        for (int length = 1; length <= 16; ++length) {
            for (const int lastColumn : {width - 1, width, width + 1, width + 2}) {
                // Works back from the column the text is to end in: 16 cells ending at column 80
                // start at column 65.
                const int column = lastColumn - length + 1;
                // Drops the short texts that would have to start past the last column, such as one
                // cell ending at column 81, since moveTo refuses such a place.
                if (column < 1 || column > width) {
                    continue;
                }
                for (const bool withLineEnd : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "row " << row << ", column " << column << ", " << length
                                 << " cells" << (withLineEnd ? ", line end" : ""));
                    FakeStandardOutput out;
                    // A new console for each combination, so that a scroll in one does not disturb
                    // the next.
                    FakeTerminal terminal;
                    FakeClock clock;
                    Console console(out, terminal, clock);
                    const std::string text(static_cast<std::size_t>(length), 'x');
                    console.setUp();
                    // A letter on every row, so that a scroll shows.
                    for (int r = 1; r <= height; ++r) {
                        console.moveTo(r, 1);
                        console.printText(std::string(1, static_cast<char>('A' + r - 1)));
                    }
                    console.moveTo(row, column);
                    console.setForeground(12);
                    // The model takes its cells from the console after the rows are marked, so
                    // both start alike; from here on it works on its own, in colour 12.
                    RuleModel model{width, height, {}, row, column, console.attribute()};
                    for (int r = 1; r <= height; ++r) {
                        model.cells.emplace_back();
                        for (int c = 1; c <= width; ++c) {
                            model.cells.back().push_back(console.cell(r, c));
                        }
                    }
                    if (withLineEnd) {
                        console.printLine(text);
                    } else {
                        console.printText(text);
                    }
                    model.print(text, withLineEnd);
                    EXPECT_EQ(console.cursorRow(), model.row);
                    EXPECT_EQ(console.cursorColumn(), model.column);
                    for (int r = 1; r <= height; ++r) {
                        for (int c = 1; c <= width; ++c) {
                            // Compares character and colour. An assertion that ends the test at
                            // the first wrong cell, as one misplaced scroll could otherwise report
                            // most of the 2000 cells.
                            ASSERT_EQ(console.cell(r, c),
                                      model.cells[static_cast<std::size_t>(r - 1)]
                                                 [static_cast<std::size_t>(c - 1)])
                                << "at row " << r << ", column " << c;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace fchron
