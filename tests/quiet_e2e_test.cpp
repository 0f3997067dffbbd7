// --quiet on real files: nothing on standard output, and for a failure one line on
// standard error and exit status 1.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.h"
#include "tmux_screen.h"

namespace e2e {
namespace {

// Drives the program with --quiet against a demo BBS and compares both output streams, the exit
// status and, in most tests, the bulletin file. A test builds a DemoBbs, alters its files or the
// RunOptions to provoke one outcome, and starts the run through runQuiet, which puts the switch
// ahead of other arguments. Expected lines carry a mark for the BBS folder, whose path is known
// only at run time, and inFolder fills it in before the comparison. The terminal test goes through
// a TmuxSession with -q instead.
RunResult runQuiet(const std::string& folder, RunOptions options = {}) {
    options.arguments.insert(options.arguments.begin(), "--quiet");
    return runFchron(folder, options);
}

// Every "@" of a line stands for the BBS's folder.
std::string inFolder(std::string line, const std::string& folder) {
    // Each search starts again at the front, so the folder's own path must hold no "@". With the
    // folder /tmp/b, "(@/fchron.cfg)" becomes "(/tmp/b/fchron.cfg)".
    for (std::size_t at; (at = line.find('@')) != std::string::npos;) {
        line.replace(at, 1, folder);
    }
    return line;
}

TEST(Quiet, CompleteRunPrintsNothingAndWritesTheSameBulletin) {
    // The loop variable is a std::string, not a const char*, so that name + ".log" joins text.
    // Each name pairs a log with its expected bulletin: few.log with few.bbs.
    for (const std::string name : {"few", "many", "early"}) {
        DemoBbs bbs(testData(name + ".log"));
        const RunResult run = runQuiet(bbs.dir.path());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(run.standardError, "");
        EXPECT_EQ(readFile(bbs.bulletinPath()), testData(name + ".bbs"));
    }
}

// A null pointer and an empty text differ here: a null log means the file is removed, while ""
// leaves a caller log of no bytes, and the two end in different messages.
struct QuietFailure {
    const char* name;
    const char* config;  // nullptr: no fchron.cfg
    const char* log;     // nullptr: no caller log
    const char* line;    // "@" for the BBS's folder
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QuietFailure. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const QuietFailure& c, std::ostream* os) {
    *os << c.name;
}

class QuietFails : public testing::TestWithParam<QuietFailure> {};

TEST_P(QuietFails, OneLineOnStandardErrorAndStatusOne) {
    const QuietFailure& c = GetParam();
    DemoBbs bbs(c.log ? c.log : "");
    // Written before the run so that the last check can show that a failed run leaves an existing
    // bulletin as it was.
    writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", "an earlier bulletin\r\n");
    if (c.config == nullptr) {
        std::filesystem::remove(bbs.dir / "fchron.cfg");
    } else {
        writeFile(bbs.dir / "fchron.cfg", c.config);
    }
    if (c.log == nullptr) {
        std::filesystem::remove(bbs.logPath());
    }
    const RunResult run = runQuiet(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, "");
    // The whole stream is compared, so a second line or a lost line end fails too.
    EXPECT_EQ(run.standardError, inFolder(c.line, bbs.dir.path()));
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/upload.bbs"), "an earlier bulletin\r\n");
}

// The second line is the folder in which MWORK\CALLERS.LOG is looked up, the third the bulletin's
// path. All three must be there and end with CR LF.
const char* const demoConfig = "Test BBS\r\ntribbs\r\ntribbs\\bulletin\\upload.bbs\r\n";
const char* const fewUploads = "Mike Jones logged on at 19:42:10\r\n    Uploaded file: A.ZIP \r\n";

// Each setup breaks one thing and keeps the rest usable, so the expected cause is the first one
// met. In LineFeedsOnly no CR LF ends a line, so the whole file counts as 1 line of the 3 needed.
// The case names become part of the test names and must be unique, of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Setups, QuietFails,
    testing::Values(
        QuietFailure{"MissingCallerLog", demoConfig, nullptr,
                     "fchron: Fatal Error: cannot open TRIBBS\\MWORK\\CALLERS.LOG (@/tribbs/mwork "
                     "has no CALLERS.LOG): File not found\n"},
        QuietFailure{"MissingTribbsFolder", "Test BBS\r\ntribbs \r\nx\r\n", fewUploads,
                     "fchron: Fatal Error: cannot open TRIBBS \\MWORK\\CALLERS.LOG (@ has no "
                     "\"TRIBBS \" (ends in 1 space); nearly: \"tribbs\"): Path not found\n"},
        QuietFailure{"EmptyCallerLog", demoConfig, "",
                     "fchron: Fatal Error: cannot read TRIBBS\\MWORK\\CALLERS.LOG "
                     "(@/tribbs/mwork/callers.log): Input past end of file\n"},
        QuietFailure{"MalformedLogLine", demoConfig, "logged on at 19:42:10\r\n",
                     "fchron: Fatal Error: while reading TRIBBS\\MWORK\\CALLERS.LOG "
                     "(@/tribbs/mwork/callers.log): Illegal function call\n"},
        QuietFailure{"MissingBulletinFolder", "Test BBS\r\ntribbs\r\nnone\\upload.bbs\r\n",
                     fewUploads,
                     "fchron: Fatal Error: cannot write NONE\\UPLOAD.BBS (@ has no NONE): Path not "
                     "found\n"},
        QuietFailure{"MissingConfig", nullptr, fewUploads,
                     "fchron: fchron.cfg not found!: cannot open FCHRON.CFG (@ has no "
                     "FCHRON.CFG): File not found\n"},
        QuietFailure{"TwoLines", "Test BBS\r\ntribbs\r\n", fewUploads,
                     "fchron: Invalid fchron.cfg: cannot read FCHRON.CFG (@/fchron.cfg): Input "
                     "past end of file (2 lines found, 3 needed)\n"},
        QuietFailure{"LineFeedsOnly", "Test BBS\ntribbs\ntribbs\\bulletin\\upload.bbs\n",
                     fewUploads,
                     "fchron: Invalid fchron.cfg: cannot read FCHRON.CFG (@/fchron.cfg): Input "
                     "past end of file (1 line found, 3 needed; its lines end with LF alone, and "
                     "CR LF is needed: sed -i 's/\\r*$/\\r/' fchron.cfg)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A real full disk: a file size limit below the bulletin's size.
TEST(Quiet, FullDiskEndsWithTheCause) {
    DemoBbs bbs(testData("many.log"));
    RunOptions options;
    options.fileSizeLimit = 700;
    const RunResult run = runQuiet(bbs.dir.path(), options);
    // Exceeding a file size limit raises SIGXFSZ, which by default kills the process. The run has
    // to outlive it to report the failed write itself.
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError, inFolder("fchron: Fatal Error: cannot write "
                                          "TRIBBS\\BULLETIN\\UPLOAD.BBS "
                                          "(@/tribbs/bulletin/UPLOAD.BBS): Disk full\n",
                                          bbs.dir.path()));
}

// Closing the caller log fails for real. After a trap, the ending's own closing fails
// too, a failure no trap takes: the first failure is the one told, and the untrapped
// report stays off standard output.
TEST(Quiet, FailuresWhileClosingAreStatusOneWithoutAReport) {
    DemoBbs bbs(testData("few.log"));
    RunOptions options;
    options.failClosingCallerLog = true;
    // runQuiet adds the switch to its own copy, so these options serve the second run unchanged,
    // still with the failing close.
    RunResult run = runQuiet(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError,
              inFolder("fchron: Fatal Error: cannot close TRIBBS\\MWORK\\CALLERS.LOG "
                       "(@/tribbs/mwork/callers.log): Device I/O error\n",
                       bbs.dir.path()));

    // The first line is well formed, the second has no caller name or time, so reading fails
    // before any closing does.
    writeFile(bbs.logPath(), "Mike Jones logged on at 19:42:10\r\nlogged on\r\n");
    run = runQuiet(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError,
              inFolder("fchron: Fatal Error: while reading TRIBBS\\MWORK\\CALLERS.LOG "
                       "(@/tribbs/mwork/callers.log): Illegal function call\n",
                       bbs.dir.path()));
}

// In a terminal too: no screen is drawn and no key is waited for, even where the
// plain run would ask for one.
TEST(Quiet, TerminalShowsOnlyTheLineAndNoKeyPrompt) {
    if (!tmuxAvailable()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    DemoBbs bbs("Mike Jones logged on at 19:42:10\r\nlogged on\r\n");
    // AddressSanitizer stops a program at startup when another library is loaded ahead of its
    // runtime, as a preload is; the second setting turns that check off.
    TmuxSession session(bbs.dir.path(),
                        std::string("LD_PRELOAD=") + FCHRON_FAIL_CLOSE_PRELOAD +
                            " ASAN_OPTIONS=verify_asan_link_order=0",
                        80, 25, "-q");
    // A run waiting for a key would not end by itself, so the time limit is what exposes a prompt.
    // The checks below need the finished run's screen.
    ASSERT_TRUE(session.waitForExit(10000)) << "a key was waited for";
    const TerminalScreen screen = session.screen();
    EXPECT_EQ(screen.exitCode, 1);
    // Only the first 39 characters are compared, because the full message is longer and contains
    // the folder's changing path.
    EXPECT_EQ(screen.text(1).substr(0, 39), "fchron: Fatal Error: while reading TRIB");
    EXPECT_EQ(screen.raw.find("Filechronicle!"), std::string::npos);
    EXPECT_EQ(screen.raw.find("Hit any key"), std::string::npos);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_TRUE(session.terminalSettingsRestored());
}

}  // namespace
}  // namespace e2e
