// A complete run in a real terminal: tmux at 80 x 25, read back with its colours, and
// on terminals too small for the screen.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "tmux_screen.h"

namespace e2e {
namespace {

void expectText(const TerminalScreen& screen, int row, int column, const std::string& text,
                int colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        const ScreenCell& cell = screen.at(row, column + static_cast<int>(i));
        EXPECT_EQ(cell.character, text[i]) << "row " << row << " column " << column + i;
        EXPECT_EQ(cell.foreground, colour) << "row " << row << " column " << column + i;
        EXPECT_EQ(cell.background, 0) << "row " << row << " column " << column + i;
    }
}

class TerminalRun : public testing::Test {
  protected:
    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

TEST_F(TerminalRun, CompleteRunLeavesTheStatusScreen) {
    DemoBbs bbs(testData("few.log"));
    const TerminalScreen screen = runInTmux(bbs.dir.path());
    ASSERT_EQ(screen.exitCode, 0) << screen.raw;
    expectText(screen, 1, 1, "Filechronicle! v1.1", 15);
    expectText(screen, 2, 1, "- creates bulletin of last 12 uploads, for TriBBS", 11);
    expectText(screen, 3, 1, "Written by the Filechronicle developers", 9);
    expectText(screen, 5, 16, std::string(12, ' '), 10);
    expectText(screen, 6, 1, "Uploads found:", 15);
    expectText(screen, 6, 15, " 3 ", 14);
    expectText(screen, 7, 17, "Done!", 10);
    EXPECT_EQ(screen.text(4), std::string(80, ' '));
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_EQ(screen.cursorRow, 8);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(readFile(bbs.bulletinPath()), testData("few.bbs"));
}

TEST_F(TerminalRun, WholeScreenIsDrawnOnBlack) {
    DemoBbs bbs(testData("few.log"));
    const TerminalScreen screen = runInTmux(bbs.dir.path());
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 80; ++column) {
            EXPECT_EQ(screen.at(row, column).background, 0) << row << "," << column;
        }
    }
}

// A terminal smaller than 80 x 25 shows what fits of the 80 x 25 screen: the run is the
// same run, with the same rows and messages, and ends with "Done!" where the terminal
// cannot show it.
TEST_F(TerminalRun, ASmallTerminalShowsWhatFitsAndTheRunIsTheSame) {
    struct Case {
        int columns;
        int rows;
        // Where the screen's first row and its count stand at the end: a terminal of
        // fewer rows than the cursor's scrolls once when it is handed back, so that
        // the cursor has a line of its own under what was drawn. 0: not shown.
        int bannerRow;
        const char* banner;
        int countRow;
        int cursorRow;
    };
    const Case cases[] = {
        {80, 6, 0, "", 5, 6},
        {80, 5, 1, "- creates bulletin of last 12 uploads, for TriBBS", 0, 5},
        {16, 25, 1, "Filechronicle! v1.1", 6, 8},
        {15, 25, 1, "Filechronicle! v1.1", 6, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        DemoBbs bbs(testData("few.log"));
        const TerminalScreen screen = runInTmux(bbs.dir.path(), c.columns, c.rows);
        ASSERT_EQ(screen.exitCode, 0) << screen.raw;
        EXPECT_EQ(readFile(bbs.bulletinPath()), testData("few.bbs"));
        EXPECT_EQ(screen.raw.find("Fatal"), std::string::npos) << screen.raw;
        const auto clipped = [&](const std::string& text) {
            return text.substr(0, static_cast<std::size_t>(c.columns));
        };
        if (c.bannerRow > 0) {
            EXPECT_EQ(screen.text(c.bannerRow).substr(0, clipped(c.banner).size()),
                      clipped(c.banner));
        }
        if (c.countRow > 0) {
            expectText(screen, c.countRow, 1, clipped("Uploads found:"), 15);
            EXPECT_EQ(screen.text(c.countRow), clipped("Uploads found: 3 " + std::string(80, ' ')));
        }
        EXPECT_TRUE(screen.cursorVisible);
        EXPECT_TRUE(screen.autowrap);
        EXPECT_EQ(screen.cursorRow, c.cursorRow);
        EXPECT_EQ(screen.cursorColumn, 1);
    }
}

}  // namespace
}  // namespace e2e
