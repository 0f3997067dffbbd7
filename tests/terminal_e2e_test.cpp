// The terminal while a run owns it, in a real terminal (tmux): what the screen shows
// while the run waits on a caller log that is a FIFO, keys typed meanwhile, and the
// terminal handed back when a signal interrupts or stops the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "e2e_support.h"
#include "tmux_screen.h"

namespace e2e {
namespace {

const std::string logOn = "Mike Jones logged on at 19:42:10 on 11-30-94\r\n";

std::string uploadLine(const std::string& file) {
    return "    Uploaded file: " + file + " \r\n";
}

class TerminalOwnership : public testing::Test {
  protected:
    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }

    // Feeds upload lines slowly until the screen shows a count: frames follow the
    // clock, so that a few of them are drawn even where nothing else draws them.
    bool feedUntilCounted(TmuxSession& session) {
        log.write(logOn);
        for (int line = 0; line < 200; ++line) {
            log.write(uploadLine("A.ZIP"));
            if (session.waitForText("Uploads found: ", 40)) {
                return true;
            }
        }
        return false;
    }

    DemoBbs bbs{""};
    FifoLog log{bbs.logPath()};
};

// Frames follow the clock, but a read that waits is preceded by one: the count of the
// lines read so far is on the screen while the run waits for more.
TEST_F(TerminalOwnership, TheScreenIsUpToDateWhileTheRunWaitsForItsLog) {
    log.write(logOn + uploadLine("A.ZIP") + uploadLine("B.ZIP"));
    TmuxSession session(bbs.dir.path(), "");
    ASSERT_TRUE(session.waitForText("Uploads found: 2", 5000)) << session.screen().raw;
    const TerminalScreen waiting = session.screen();
    EXPECT_EQ(waiting.text(1).substr(0, 19), "Filechronicle! v1.1");
    EXPECT_EQ(waiting.text(5).substr(16, 11), " Working...");

    log.write(uploadLine("C.ZIP"));
    EXPECT_TRUE(session.waitForText("Uploads found: 3", 5000)) << session.screen().raw;
    log.close();
    ASSERT_TRUE(session.waitForExit(10000));
    const TerminalScreen screen = session.screen();
    EXPECT_EQ(screen.exitCode, 0);
    EXPECT_EQ(screen.text(7).substr(16, 5), "Done!");
    EXPECT_NE(readFile(bbs.bulletinPath()).find("C.ZIP"), std::string::npos);
}

// Ctrl-C still ends the run at once, by SIGINT, as a shell expects; but the terminal
// is handed back first: cursor shown below what was drawn, automatic margins on, its
// modes as they were.
TEST_F(TerminalOwnership, CtrlCWhileTheRunWaitsHandsTheTerminalBack) {
    TmuxSession session(bbs.dir.path(), "");
    ASSERT_TRUE(feedUntilCounted(session)) << session.screen().raw;
    EXPECT_FALSE(session.screen().cursorVisible);
    session.sendKey("C-c");
    ASSERT_TRUE(session.waitForExit(10000));

    const TerminalScreen screen = session.screen();
    EXPECT_EQ(screen.exitCode, 128 + SIGINT);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_TRUE(screen.autowrap);
    EXPECT_EQ(screen.cursorRow, 7);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(screen.text(6).substr(0, 15), "Uploads found: ");
    EXPECT_TRUE(session.terminalSettingsRestored());
    EXPECT_EQ(readFile(bbs.bulletinPath()), "");  // the run ended before the bulletin
}

// Keys typed while the run draws are not echoed into the status screen, where the
// renderer would believe those cells unchanged; the terminal echoes again afterwards.
TEST_F(TerminalOwnership, KeysTypedDuringTheRunStayOffTheScreen) {
    TmuxSession session(bbs.dir.path(), "");
    ASSERT_TRUE(feedUntilCounted(session)) << session.screen().raw;
    session.sendKeys("xyzzy");
    session.sendKey("Enter");
    EXPECT_FALSE(session.waitForText("xyzzy", 1000)) << session.screen().raw;
    log.close();
    ASSERT_TRUE(session.waitForExit(10000));

    const TerminalScreen screen = session.screen();
    EXPECT_EQ(screen.exitCode, 0);
    EXPECT_EQ(screen.raw.find("xyzzy"), std::string::npos) << screen.raw;
    for (int row = 8; row <= 25; ++row) {
        EXPECT_EQ(screen.text(row).find_first_not_of(' '), std::string::npos) << row;
    }
    EXPECT_EQ(screen.cursorRow, 8);
    EXPECT_TRUE(session.terminalSettingsRestored());
}

// Ctrl-Z hands the terminal back before the run stops, so the shell's own lines come
// below the status screen; fg takes it again and draws the whole screen anew.
TEST_F(TerminalOwnership, CtrlZHandsTheTerminalBackAndFgDrawsTheScreenAgain) {
    const std::unique_ptr<TmuxSession> shell = TmuxSession::interactiveShell(bbs.dir.path());
    ASSERT_TRUE(shell->waitForText("$", 5000));
    shell->sendKeys(shell->startCommand(""));
    shell->sendKey("Enter");
    ASSERT_TRUE(feedUntilCounted(*shell)) << shell->screen().raw;

    shell->sendKey("C-z");
    ASSERT_TRUE(shell->waitForText("Stopped", 5000)) << shell->screen().raw;
    TerminalScreen stopped = shell->screen();
    EXPECT_TRUE(stopped.cursorVisible);
    EXPECT_TRUE(stopped.autowrap);
    EXPECT_EQ(stopped.text(6).substr(0, 15), "Uploads found: ");
    EXPECT_NE(stopped.text(8).find("Stopped"), std::string::npos) << stopped.raw;

    shell->sendKeys("fg");
    shell->sendKey("Enter");
    for (int waited = 0; waited < 5000 && shell->screen().raw.find("Stopped") != std::string::npos;
         waited += 50) {
        usleep(50 * 1000);
    }
    const TerminalScreen again = shell->screen();
    EXPECT_EQ(again.raw.find("Stopped"), std::string::npos) << again.raw;
    EXPECT_FALSE(again.cursorVisible);
    EXPECT_FALSE(again.autowrap);
    EXPECT_EQ(again.text(1).substr(0, 19), "Filechronicle! v1.1");
    EXPECT_EQ(again.text(6).substr(0, 15), "Uploads found: ");

    log.close();
    ASSERT_TRUE(shell->waitForText("Done!", 5000)) << shell->screen().raw;
    shell->sendKeys(shell->recordCommand());
    shell->sendKey("Enter");
    ASSERT_TRUE(shell->waitForExit(10000)) << shell->screen().raw;
    const TerminalScreen done = shell->screen();
    EXPECT_EQ(done.exitCode, 0);
    EXPECT_EQ(done.text(7).substr(16, 5), "Done!");
    EXPECT_TRUE(shell->terminalSettingsRestored());
}

// A terminal that cannot place its cursor (TERM dumb, empty or unset: an editor's
// shell buffer, say) gets the status as a stream, line after line, as a file does;
// any other gets the status screen.
TEST(TerminalType, ADumbTerminalGetsTheStreamForm) {
    if (!tmuxAvailable()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    struct Case {
        std::string environment;
        bool stream;
    };
    const Case cases[] = {
        {"TERM=dumb", true},
        {"TERM=", true},
        {"env -u TERM", true},
        {"TERM=xterm", false},
    };
    for (const Case& c : cases) {
        DemoBbs bbs(testData("few.log"));
        TmuxSession session(bbs.dir.path(), c.environment);
        ASSERT_TRUE(session.waitForExit(10000)) << c.environment;
        const TerminalScreen screen = session.screen();
        EXPECT_EQ(screen.exitCode, 0);
        int last = 25;
        while (last > 1 && screen.text(last).find_first_not_of(' ') == std::string::npos) {
            --last;
        }
        if (c.stream) {
            // The stream's last lines, each from the first column: the count, a blank
            // line and Done!.
            EXPECT_EQ(screen.text(last).substr(0, 6), "Done! ") << c.environment << screen.raw;
            EXPECT_EQ(screen.text(last - 2).substr(0, 17), "Uploads found: 3 ")
                << c.environment << screen.raw;
        } else {
            EXPECT_EQ(screen.text(7).substr(16, 5), "Done!") << c.environment << screen.raw;
        }
        EXPECT_NE(readFile(bbs.bulletinPath()).find("SPACEWAR.ARJ"), std::string::npos);
        EXPECT_TRUE(session.terminalSettingsRestored());
    }
}

// The terminal the run is on is its keyboard and screen, never a caller log: named as
// the log, through a link to /dev/tty, a link to that link, or a link to the terminal's
// own device, it is refused when the log is opened ("Fatal Error"), without a byte read
// from it and without its settings touched; --preview refuses it as its file.
TEST(TerminalAsAFile, TheRunsOwnTerminalIsNeverRead) {
    if (!tmuxAvailable()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    const std::string fchron = shellQuote(FCHRON_BINARY);
    struct Case {
        const char* what;
        std::string command;
        const char* said;  // the start of a row of the screen
        int exitCode;
    };
    const Case cases[] = {
        {"a link to /dev/tty", "ln -s /dev/tty tribbs/mwork/callers.log && " + fchron,
         "Fatal Error", 0},
        {"a link to a link to /dev/tty",
         "ln -s /dev/tty tty && ln -s ../../tty tribbs/mwork/callers.log && " + fchron,
         "Fatal Error", 0},
        {"a link to the terminal's device",
         "ln -s \"$(tty)\" tribbs/mwork/callers.log && " + fchron, "Fatal Error", 0},
        {"--preview /dev/tty", fchron + " --preview /dev/tty",
         "fchron: cannot read '/dev/tty': it is the terminal fchron runs on", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoBbs bbs("");
        std::remove(bbs.logPath().c_str());
        const std::unique_ptr<TmuxSession> session =
            TmuxSession::shellCommand(bbs.dir.path(), c.command);
        ASSERT_TRUE(session->waitForText(c.said, 10000)) << session->screen().raw;
        ASSERT_TRUE(session->waitForExit(10000)) << session->screen().raw;
        EXPECT_EQ(session->screen().exitCode, c.exitCode);
        EXPECT_TRUE(session->terminalSettingsRestored());
    }
}

}  // namespace
}  // namespace e2e
