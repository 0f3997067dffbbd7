// --watch: the built program staying after its run and running again as the caller
// log, fchron.cfg and the folders that lead to them change; ended by a signal with
// exit status 0 and nothing left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "tmux_screen.h"

namespace e2e {
namespace {

const std::string logOn = "Zed Shaw logged on at 10:00:00 on 11-28-94 (node 1, 14400 bps)\r\n";

std::string uploadLine(const std::string& file) {
    return "    Uploaded file: " + file + " \r\n";
}

void append(const std::string& path, const std::string& bytes) {
    writeFile(path, readFile(path) + bytes);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Whether `condition` holds within a generous while; the watch has 1.5 seconds of
// quiet to wait first.
template <typename Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 2000; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// A watch of a demo BBS, ended by SIGTERM unless the test ends it.
class Watch {
  public:
    explicit Watch(const DemoBbs& bbs, std::vector<std::string> arguments = {"--watch", "--quiet"},
                   RunOptions options = {})
        : bbs_(bbs) {
        options.arguments = std::move(arguments);
        options.standardOutputFile = bbs.dir / "watch.out";
        started_ = startFchron(bbs.dir.path(), options);
    }
    ~Watch() {
        if (!ended_) {
            end(SIGTERM);
        }
    }

    bool bulletinHas(const std::string& text) const {
        return eventually([&] {
            return exists(bbs_.bulletinPath()) && contains(readFile(bbs_.bulletinPath()), text);
        });
    }
    std::string standardOutput() const { return readFile(bbs_.dir / "watch.out"); }
    RunResult end(int signal) {
        ended_ = true;
        kill(started_.child, signal);
        return finishFchron(started_);
    }
    StartedRun& started() { return started_; }

  private:
    const DemoBbs& bbs_;
    StartedRun started_;
    bool ended_ = false;
};

class WatchRebuilds : public testing::Test {
  protected:
    WatchRebuilds() : bbs(logOn + uploadLine("FIRST.ZIP")) {}
    std::string bulletinFolder() const { return bbs.dir / "tribbs/bulletin"; }
    DemoBbs bbs;
};

TEST_F(WatchRebuilds, AfterTheLogIsAppendedTo) {
    Watch watch(bbs);
    ASSERT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    append(bbs.logPath(), uploadLine("SECOND.ZIP"));
    EXPECT_TRUE(watch.bulletinHas("SECOND.ZIP"));
    append(bbs.logPath(), logOn + uploadLine("THIRD.ZIP"));
    EXPECT_TRUE(watch.bulletinHas("THIRD.ZIP"));
    const RunResult ended = watch.end(SIGTERM);
    EXPECT_FALSE(ended.signalled);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.standardError, "");
}

TEST_F(WatchRebuilds, AfterTheLogIsReplacedWithMv) {
    Watch watch(bbs);
    ASSERT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    const std::string beside = bbs.dir / "callers.new";
    writeFile(beside, logOn + uploadLine("MOVED.ZIP"));
    ASSERT_EQ(std::rename(beside.c_str(), bbs.logPath().c_str()), 0);
    EXPECT_TRUE(watch.bulletinHas("MOVED.ZIP"));
    // The file now under the name is followed, not the one it replaced.
    append(bbs.logPath(), uploadLine("AFTER.ZIP"));
    EXPECT_TRUE(watch.bulletinHas("AFTER.ZIP"));
}

// Between the two the log is missing: that run fails, says so in one line, and the
// watch goes on; the log made again, in another letter case, is found.
TEST_F(WatchRebuilds, AfterTheLogIsDeletedAndMadeAgain) {
    Watch watch(bbs);
    ASSERT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    ASSERT_EQ(std::remove(bbs.logPath().c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    writeFile(bbs.dir / "tribbs/mwork/CALLERS.LOG", logOn + uploadLine("AGAIN.ZIP"));
    EXPECT_TRUE(watch.bulletinHas("AGAIN.ZIP"));
    const RunResult ended = watch.end(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_LE(countOf(ended.standardError, "\n"), 1u) << ended.standardError;
    if (!ended.standardError.empty()) {
        EXPECT_TRUE(ended.standardError.starts_with("fchron: Fatal Error: cannot open "))
            << ended.standardError;
    }
}

TEST_F(WatchRebuilds, AfterTheLogsFolderIsRenamedAndAnotherTakesItsPlace) {
    Watch watch(bbs);
    ASSERT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    const std::string mwork = bbs.dir / "tribbs/mwork";
    ASSERT_EQ(std::rename(mwork.c_str(), (bbs.dir / "tribbs/mwork.old").c_str()), 0);
    makeDirectories(bbs.dir / "tribbs/new");
    writeFile(bbs.dir / "tribbs/new/callers.log", logOn + uploadLine("FOLDER.ZIP"));
    ASSERT_EQ(std::rename((bbs.dir / "tribbs/new").c_str(), mwork.c_str()), 0);
    EXPECT_TRUE(watch.bulletinHas("FOLDER.ZIP"));
    append(bbs.logPath(), uploadLine("INSIDE.ZIP"));
    EXPECT_TRUE(watch.bulletinHas("INSIDE.ZIP"));
}

// A folder above the log renamed away and back: the log is the same, the run again.
TEST_F(WatchRebuilds, AfterTheTriBbsFolderIsMovedAway) {
    Watch watch(bbs);
    ASSERT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    const std::string tribbs = bbs.dir / "tribbs";
    const std::string away = bbs.dir / "away";
    ASSERT_EQ(std::rename(tribbs.c_str(), away.c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    append(away + "/mwork/callers.log", uploadLine("BACK.ZIP"));
    ASSERT_EQ(std::rename(away.c_str(), tribbs.c_str()), 0);
    EXPECT_TRUE(watch.bulletinHas("BACK.ZIP"));
}

TEST_F(WatchRebuilds, AfterFchronCfgChanges) {
    Watch watch(bbs);
    ASSERT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    writeFile(bbs.dir / "fchron.cfg", "Test BBS\r\ntribbs\r\ntribbs\\bulletin\\other.bbs\r\n");
    EXPECT_TRUE(eventually([&] { return exists(bulletinFolder() + "/OTHER.BBS"); }));
}

// The files the options name are followed too: a name added to the exclusion file takes
// its caller's uploads off; the history the run writes itself brings no run of its own.
TEST_F(WatchRebuilds, AfterTheExclusionFileChangesButNotAfterItsOwnHistory) {
    writeFile(bbs.dir / "callers.txt", "; none yet\r\n");
    Watch watch(bbs,
                {"--watch", "--exclude-callers-from", "callers.txt", "--history", "history.jsonl"});
    ASSERT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    ASSERT_TRUE(eventually([&] { return exists(bbs.dir / "history.jsonl"); }));
    writeFile(bbs.dir / "callers.txt", "zed shaw\r\n");
    EXPECT_TRUE(eventually([&] {
        return countOf(watch.standardOutput(), "Done!") >= 2 &&
               !contains(readFile(bbs.bulletinPath()), "FIRST.ZIP");
    })) << watch.standardOutput();
    // Two quiet periods more: a run its own history brought would be there by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * 1500));
    const RunResult ended = watch.end(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(countOf(watch.standardOutput(), streamBanner()), 2u) << watch.standardOutput();
}

// A run that fails for want of fchron.cfg or the log leaves the watch waiting for them.
TEST_F(WatchRebuilds, AfterAFailedRunOnceTheMissingFileIsThere) {
    const std::string log = readFile(bbs.logPath());
    ASSERT_EQ(std::remove(bbs.logPath().c_str()), 0);
    Watch watch(bbs, {"--watch"});
    ASSERT_TRUE(eventually([&] { return contains(watch.standardOutput(), "Fatal Error"); }));
    writeFile(bbs.logPath(), log);
    EXPECT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    const RunResult ended = watch.end(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.standardError, "fchron: Fatal Error: cannot open TRIBBS\\MWORK\\CALLERS.LOG (" +
                                       bbs.dir.path() +
                                       "/tribbs/mwork has no CALLERS.LOG): File not found\n");
}

// TriBBS writes a call's lines one after another: they give one run, not one each.
TEST_F(WatchRebuilds, ABurstOfWritesGivesOneRun) {
    Watch watch(bbs, {"--watch"});
    ASSERT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    for (int i = 0; i < 5; ++i) {
        append(bbs.logPath(), uploadLine("BURST" + std::to_string(i) + ".ZIP"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(watch.bulletinHas("BURST4.ZIP"));
    // The run's status has gone out once it is done; a third run would follow a quiet
    // period after the second.
    EXPECT_TRUE(eventually([&] { return countOf(watch.standardOutput(), "Done!") >= 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * 1500));
    const RunResult ended = watch.end(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(countOf(watch.standardOutput(), streamBanner()), 2u) << watch.standardOutput();
}

struct EndingSignal {
    int signal;
    bool quiet;
};

void PrintTo(const EndingSignal& c, std::ostream* os) {
    *os << strsignal(c.signal) << (c.quiet ? " with --quiet" : "");
}

class WatchEnded : public testing::TestWithParam<EndingSignal> {};

// While it waits: exit status 0, the bulletin and nothing else in its folder.
TEST_P(WatchEnded, WhileWaitingWithNothingLeft) {
    DemoBbs bbs(logOn + uploadLine("FIRST.ZIP"));
    Watch watch(bbs, GetParam().quiet ? std::vector<std::string>{"--watch", "-q"}
                                      : std::vector<std::string>{"--watch"});
    ASSERT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const RunResult ended = watch.end(GetParam().signal);
    EXPECT_FALSE(ended.signalled);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.standardError, "");
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"UPLOAD.BBS"});
}

// In the middle of a run, while its new bulletin is being made safe on disk: the run
// ends there, the old bulletin stays, the new file is gone, and the status is 0.
TEST_P(WatchEnded, DuringTheCommitOfARunWithNothingLeft) {
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(bulletin, "old bulletin\r\n");
    RunOptions options;
    const std::string mark = bbs.dir / "in-fsync";
    options.commitEnvironment = {{"FCHRON_TEST_FSYNC_MARK", mark},
                                 {"FCHRON_TEST_FSYNC_DELAY", "1500"},
                                 {"FCHRON_TEST_NO_TMPFILE", "1"}};
    Watch watch(bbs,
                GetParam().quiet ? std::vector<std::string>{"--watch", "-q"}
                                 : std::vector<std::string>{"--watch"},
                options);
    ASSERT_TRUE(eventually([&] { return exists(mark); }));
    ASSERT_EQ(entriesOf(bbs.dir / "tribbs/bulletin").size(), 2u);  // the new file is there
    const RunResult ended = watch.end(GetParam().signal);
    EXPECT_FALSE(ended.signalled);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(readFile(bulletin), "old bulletin\r\n");
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"upload.bbs"});
}

INSTANTIATE_TEST_SUITE_P(Signals, WatchEnded,
                         testing::Values(EndingSignal{SIGTERM, true}, EndingSignal{SIGINT, true},
                                         EndingSignal{SIGHUP, true}, EndingSignal{SIGTERM, false},
                                         EndingSignal{SIGINT, false}, EndingSignal{SIGHUP, false}),
                         [](const auto& info) {
                             return std::string(sigabbrev_np(info.param.signal)) +
                                    (info.param.quiet ? "Quiet" : "");
                         });

// In a terminal each run draws the status screen, and the wait says so on the last row;
// Ctrl-C ends the watch with 0 and the terminal as it was.
TEST(WatchInATerminal, TheWaitIsOnTheLastRowAndCtrlCEndsIt) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    DemoBbs bbs(logOn + uploadLine("FIRST.ZIP"));
    TmuxSession session(bbs.dir.path(), "", 80, 25, "--watch");
    ASSERT_TRUE(session.waitForText("Waiting for", 10000)) << session.screen().raw;
    TerminalScreen screen = session.screen();
    EXPECT_EQ(screen.text(7).substr(16, 5), "Done!");
    EXPECT_TRUE(screen.text(25).starts_with(
        "Waiting for FCHRON.CFG or CALLERS.LOG to change; Ctrl-C ends the watch"))
        << screen.raw;
    append(bbs.logPath(), uploadLine("SECOND.ZIP"));
    EXPECT_TRUE(eventually([&] { return contains(readFile(bbs.bulletinPath()), "SECOND.ZIP"); }));
    ASSERT_TRUE(session.waitForText("Waiting for", 10000)) << session.screen().raw;
    session.sendKey("C-c");
    ASSERT_TRUE(session.waitForExit(10000));
    screen = session.screen();
    EXPECT_EQ(screen.exitCode, 0);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_TRUE(session.terminalSettingsRestored());
}

// Ctrl-C in the middle of a run on the terminal: the run's own handler hands the
// terminal back and removes the new bulletin, then the watch ends with 0.
TEST(WatchInATerminal, CtrlCDuringARunsCommitEndsTheWatchWithNothingLeft) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(bulletin, "old bulletin\r\n");
    const std::string mark = bbs.dir / "in-fsync";
    TmuxSession session(bbs.dir.path(),
                        "LD_PRELOAD=" + shellQuote(FCHRON_COMMIT_PRELOAD) +
                            " FCHRON_TEST_FSYNC_MARK=" + shellQuote(mark) +
                            " FCHRON_TEST_FSYNC_DELAY=3000 FCHRON_TEST_NO_TMPFILE=1"
                            " ASAN_OPTIONS=verify_asan_link_order=0",
                        80, 25, "--watch");
    ASSERT_TRUE(eventually([&] { return exists(mark); })) << session.screen().raw;
    session.sendKey("C-c");
    ASSERT_TRUE(session.waitForExit(10000));
    const TerminalScreen screen = session.screen();
    EXPECT_EQ(screen.exitCode, 0);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_TRUE(session.terminalSettingsRestored());
    EXPECT_EQ(readFile(bulletin), "old bulletin\r\n");
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"upload.bbs"});
}

TEST(WatchCheck, SaysWhatTheWatchWouldFollow) {
    DemoBbs bbs(logOn + uploadLine("FIRST.ZIP"));
    const RunResult check = runFchron(bbs.dir.path(), {"--check", "--watch"});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(contains(check.standardOutput, "with --watch, a run follows each change"))
        << check.standardOutput;
    EXPECT_TRUE(contains(check.standardOutput, "  FCHRON.CFG: " + bbs.dir.path() + "/fchron.cfg"))
        << check.standardOutput;
    EXPECT_TRUE(contains(check.standardOutput, "  TRIBBS\\MWORK\\CALLERS.LOG: " + bbs.dir.path() +
                                                   "/tribbs/mwork/callers.log"))
        << check.standardOutput;
    EXPECT_FALSE(exists(bbs.dir / "tribbs/bulletin/UPLOAD.BBS"));
    const RunResult plain = runFchron(bbs.dir.path(), {"--check"});
    EXPECT_FALSE(contains(plain.standardOutput, "--watch")) << plain.standardOutput;
}

TEST(WatchCommandLine, GoesWithNeitherPreviewNorWriteUnitsNorAValue) {
    DemoBbs bbs(logOn);
    const RunResult preview = runFchron(bbs.dir.path(), {"--watch", "--preview"});
    EXPECT_EQ(preview.exitCode, 2);
    EXPECT_EQ(preview.standardError,
              "fchron: --watch and --preview do not go together. Try 'fchron --help'.\n");
    makeDirectories(bbs.dir / "units");
    const RunResult units = runFchron(bbs.dir.path(), {"--write-units", "units", "--watch"});
    EXPECT_EQ(units.exitCode, 2);
    EXPECT_EQ(units.standardError,
              "fchron: --watch and --write-units do not go together. Try 'fchron --help'.\n");
    EXPECT_TRUE(entriesOf(bbs.dir / "units").empty());
    const RunResult valued = runFchron(bbs.dir.path(), {"--watch=5"});
    EXPECT_EQ(valued.exitCode, 2);
}

// With --log, each failed run of the watch adds its dated line, as a run on its own does.
TEST_F(WatchRebuilds, EachFailedRunGoesToTheLog) {
    const std::string log = readFile(bbs.logPath());
    ASSERT_EQ(std::remove(bbs.logPath().c_str()), 0);
    Watch watch(bbs, {"--watch", "--quiet", "--log", "failed.log"});
    ASSERT_TRUE(eventually([&] { return exists(bbs.dir / "failed.log"); }));
    writeFile(bbs.logPath(), log);
    EXPECT_TRUE(watch.bulletinHas("FIRST.ZIP"));
    const RunResult ended = watch.end(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0);
    const std::string logged = readFile(bbs.dir / "failed.log");
    EXPECT_EQ(countOf(logged, "\n"), 1u) << logged;
    EXPECT_TRUE(contains(logged, " fchron: Fatal Error: cannot open TRIBBS\\MWORK\\CALLERS.LOG"))
        << logged;
    EXPECT_TRUE(contains(ended.standardError, "fchron: Fatal Error: cannot open"))
        << ended.standardError;
}

}  // namespace
}  // namespace e2e
