// The build's demo target started in a real terminal (tmux): the program has that
// terminal, so its status screen is drawn in place, not streamed, and the bulletin is
// shown in colour after a press of Enter; a run that cannot complete fails the target.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_support.h"
#include "tmux_screen.h"

namespace e2e {
namespace {

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class DemoInTerminal : public testing::Test {
  protected:
    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

TEST_F(DemoInTerminal, TheTargetShowsTheStatusScreenThenTheColouredBulletin) {
    TempDir folder;
    const std::unique_ptr<TmuxSession> session = TmuxSession::shellCommand(
        folder.path(), shellQuote(FCHRON_CMAKE_COMMAND) + " --build " +
                           shellQuote(FCHRON_BUILD_DIR) + " --target demo");
    ASSERT_TRUE(session->waitForText("(Press Enter.)", 60000)) << session->screen().raw;

    const TerminalScreen status = session->screen();
    EXPECT_EQ(status.text(1).substr(0, 19), "Filechronicle! v1.1");
    EXPECT_EQ(status.at(1, 1).foreground, 15);
    EXPECT_EQ(status.text(6).substr(0, 15), "Uploads found: ");
    EXPECT_EQ(status.text(7).substr(16, 5), "Done!");
    // Drawn in place: the count is on the screen once, and no spinner's line is left.
    EXPECT_EQ(occurrences(status.raw, "Uploads found:"), 1) << status.raw;
    EXPECT_EQ(occurrences(status.raw, "Working..."), 0) << status.raw;
    // Below it, the line that names the bulletin (a long path, wrapped on the screen).
    EXPECT_EQ(status.text(9).substr(0, 20), "Bulletin written to ") << status.raw;

    session->sendKey("Enter");
    ASSERT_TRUE(session->waitForExit(10000)) << session->screen().raw;
    const TerminalScreen bulletin = session->screen();
    EXPECT_EQ(bulletin.exitCode, 0);
    // The bulletin clears the screen first; its heading is light cyan, as @X0B makes it.
    EXPECT_EQ(bulletin.text(4).substr(0, 44), "  Last Dozen Uploads to The Pixel Palace BBS");
    EXPECT_EQ(bulletin.at(4, 3).foreground, 11);
    EXPECT_EQ(bulletin.raw.find("Done!"), std::string::npos) << bulletin.raw;
}

// The plain run ends with exit status 0 even when it fails; the target fails all the
// same, without waiting for a key, and the screen shows why.
TEST_F(DemoInTerminal, ARunThatCannotCompleteFailsAtOnce) {
    TempDir scratch;
    std::filesystem::copy(FCHRON_EXAMPLES, scratch / "examples",
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(scratch / "examples/tribbs/mwork/callers.log");
    const std::unique_ptr<TmuxSession> session =
        TmuxSession::shellCommand(scratch.path(), "sh " + shellQuote(FCHRON_DEMO_SCRIPT) + " " +
                                                      shellQuote(FCHRON_BINARY) + " examples demo");
    ASSERT_TRUE(session->waitForExit(20000)) << session->screen().raw;

    const TerminalScreen screen = session->screen();
    EXPECT_EQ(screen.exitCode, 1);
    EXPECT_NE(screen.raw.find("Fatal Error"), std::string::npos) << screen.raw;
    EXPECT_NE(screen.raw.find("The demo run wrote no bulletin"), std::string::npos) << screen.raw;
    EXPECT_EQ(screen.raw.find("Press Enter"), std::string::npos) << screen.raw;
    EXPECT_FALSE(exists(scratch / "demo/tribbs/bulletin/UPLOAD.BBS"));
}

}  // namespace
}  // namespace e2e
