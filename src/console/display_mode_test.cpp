/*
 * Checks the choice of mode from a table: each case pairs a terminal size, or none, with the mode
 * expected for it, and one parameterized test body compares the two.
 */
#include "console/display_mode.h"

#include <gtest/gtest.h>

namespace fchron {
namespace {

struct ModeCase {
    std::optional<TerminalSize> terminal;
    DisplayMode mode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeCase; a failing case is then named by its terminal size.
void PrintTo(const ModeCase& c, std::ostream* os) {
    if (c.terminal) {
        *os << c.terminal->columns << " x " << c.terminal->rows;
    } else {
        *os << "unknown size";
    }
}

class DisplayModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModeTest, TheLargestModeThatFitsElse80By25) {
    const ModeCase& c = GetParam();
    EXPECT_EQ(displayModeFor(c.terminal), c.mode);
}

// The sizes lie on both sides of each limit: 24 and 25 rows, 42 and 43, 49 and 50, and 39 and 40
// columns, 79 and 80.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DisplayModeTest,
    ::testing::Values(
        ModeCase{TerminalSize{80, 25}, {80, 25}}, ModeCase{TerminalSize{80, 42}, {80, 25}},
        ModeCase{TerminalSize{80, 43}, {80, 43}}, ModeCase{TerminalSize{100, 49}, {80, 43}},
        ModeCase{TerminalSize{80, 50}, {80, 50}}, ModeCase{TerminalSize{200, 100}, {80, 50}},
        ModeCase{TerminalSize{132, 43}, {80, 43}},
        // Narrower than 80 columns: 40 x 25 where it fits.
        ModeCase{TerminalSize{79, 25}, {40, 25}}, ModeCase{TerminalSize{40, 60}, {40, 25}},
        // Nothing fits: 80 x 25, of which the terminal shows what it can.
        ModeCase{TerminalSize{80, 24}, {80, 25}}, ModeCase{TerminalSize{80, 6}, {80, 25}},
        ModeCase{TerminalSize{80, 5}, {80, 25}}, ModeCase{TerminalSize{16, 25}, {80, 25}},
        ModeCase{TerminalSize{15, 25}, {80, 25}}, ModeCase{TerminalSize{39, 25}, {80, 25}},
        ModeCase{TerminalSize{60, 24}, {80, 25}}, ModeCase{TerminalSize{1, 1}, {80, 25}},
        ModeCase{std::nullopt, {80, 25}}));

}  // namespace
}  // namespace fchron
