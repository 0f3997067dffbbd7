// A complete run in a real terminal: tmux at 80 x 25, read back with its colours.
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

}  // namespace
}  // namespace e2e
