// How runs end on the real host: exit code 0 on every path, and the untrapped report.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "e2e_support.h"
#include "tmux_screen.h"

namespace e2e {
namespace {

TEST(RunEnding, ExitCodeIsZeroOnEveryPath) {
    struct Case {
        const char* config;
        const char* ending;
    };
    const Case cases[] = {
        {"Test BBS\r\ntribbs\r\ntribbs\\bulletin\\upload.bbs\r\n", "Done!\r\n"},
        {nullptr, "\afchron.cfg not found!\r\n"},
        {"Test BBS\r\n", "\aInvalid fchron.cfg\r\n"},
        {"Test BBS\r\nmissing\r\nx\r\n", "\aFatal Error\r\n"},
    };
    for (const Case& c : cases) {
        DemoBbs bbs(testData("few.log"));
        if (c.config == nullptr) {
            std::remove((bbs.dir / "fchron.cfg").c_str());
        } else {
            writeFile(bbs.dir / "fchron.cfg", c.config);
        }
        const RunResult run = runFchron(bbs.dir.path());
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.standardOutput.ends_with(c.ending)) << run.standardOutput;
    }
}

// Nobody reads standard output: the run still does its whole job and ends normally.
TEST(RunEnding, ClosedPipeOnStandardOutputDoesNotEndTheRun) {
    DemoBbs bbs(testData("many.log"));
    RunOptions options;
    options.closedPipe = true;
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFile(bbs.bulletinPath()), testData("many.bbs"));
}

// A malformed caller log is trapped while the log is open; closing it in the ending
// meets a real I/O error, which no trap may take.
TEST(RunEnding, FailureWhileClosingGetsTheUntrappedReportInTheRedirectedFile) {
    DemoBbs bbs("Mike Jones logged on at 19:42:10\r\nlogged on\r\n");
    TempDir scratch;
    RunOptions options;
    options.standardOutputFile = scratch / "out.txt";
    options.failClosingCallerLog = true;
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.exitCode, 0);
    const std::regex report(
        "Uploads found: 0 \r\n"
        "/ Working...\r\n"
        "\aFatal Error\r\n"
        "\r\nDevice I/O error in line No line number in module FCHRON   at address "
        "[0-9A-F]{4}:[0-9A-F]{4}\r\n$");
    EXPECT_TRUE(std::regex_search(run.standardOutput, report)) << run.standardOutput;
    EXPECT_EQ(run.standardOutput.find("Hit any key"), std::string::npos);
}

constexpr int loaderFailed = 127;

// A run of fchron under an address space limit given in KiB.
RunResult runWithin(const std::string& folder, const std::vector<std::string>& arguments,
                    long kib) {
    RunOptions options;
    options.arguments = arguments;
    options.addressSpaceLimit = kib * 1024;
    return runFchron(folder, options);
}

// The smallest limit, in KiB and to within 8, under which the program gets to run at
// all: from there upwards memory runs out at every step of the start-up in turn.
long lowestLimitThatLoads(const std::string& folder, const std::vector<std::string>& arguments) {
    long low = 256;
    long high = 65536;
    EXPECT_NE(runWithin(folder, arguments, high).exitCode, loaderFailed);
    while (high - low > 8) {
        const long middle = (low + high) / 2;
        (runWithin(folder, arguments, middle).exitCode == loaderFailed ? low : high) = middle;
    }
    return high;
}

// Memory running out, under real address space limits from where the program can just
// be loaded upwards: before the driver starts it is the start-up refusal "Out of memory"
// on its own line, with no banner and the bulletin untouched; later it is a failure of
// the scan ("Fatal Error"). Never an abort, never a silent exit.
TEST(RunEnding, OutOfMemoryIsSaidNeverSwallowed) {
#ifdef FCHRON_SANITIZED
    GTEST_SKIP() << "a sanitizer's runtime does not start under an address space limit";
#endif
    // A line of 32,000 bytes needs memory of its own, well after the start.
    DemoBbs bbs("Mike Jones logged on at 19:42:10\r\n" + std::string(32000, 'x') +
                "\r\n    Uploaded file: A.ZIP \r\n");
    const std::string old = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(old, "old bulletin\r\n");
    const long lowest = lowestLimitThatLoads(bbs.dir.path(), {});
    int refusals = 0;
    int trapped = 0;
    int complete = 0;
    for (long kib = lowest; kib <= lowest + 1024; kib += 8) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        writeFile(old, "old bulletin\r\n");
        const RunResult run = runWithin(bbs.dir.path(), {}, kib);
        if (run.exitCode == loaderFailed) {
            continue;  // the loader's own refusal, before any byte of the program ran
        }
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.exitCode, 0);
        if (run.standardOutput == "\r\nOut of memory\r\n") {
            ++refusals;
            EXPECT_EQ(readFile(old), "old bulletin\r\n");
        } else if (run.standardOutput.starts_with(streamBanner()) &&
                   run.standardOutput.ends_with("\aFatal Error\r\n")) {
            ++trapped;
            EXPECT_EQ(readFile(old), "old bulletin\r\n");
        } else {
            EXPECT_TRUE(run.standardOutput.starts_with(streamBanner()) &&
                        run.standardOutput.ends_with("Done!\r\n"))
                << run.standardOutput;
            ++complete;
        }
    }
    EXPECT_GT(refusals, 0);
    EXPECT_GT(trapped, 0);
    EXPECT_GT(complete, 0);
}

// With any argument at all the host's face answers for memory running out at the
// start as for any other failure: "fchron: Out of memory" on standard error and exit
// status 1, never the DOS program's refusal on standard output with 0.
TEST(RunEnding, OutOfMemoryBeforeTheDriverEndsAnOptionWithOne) {
#ifdef FCHRON_SANITIZED
    GTEST_SKIP() << "a sanitizer's runtime does not start under an address space limit";
#endif
    DemoBbs bbs(testData("few.log"));
    const std::vector<std::string> optionLines[] = {{"-q"}, {"--check"}, {"--help"}};
    for (const std::vector<std::string>& arguments : optionLines) {
        SCOPED_TRACE(arguments.front());
        const long lowest = lowestLimitThatLoads(bbs.dir.path(), arguments);
        int refusals = 0;
        int answered = 0;
        for (long kib = lowest; kib <= lowest + 1024; kib += 8) {
            SCOPED_TRACE(std::to_string(kib) + " KiB");
            const RunResult run = runWithin(bbs.dir.path(), arguments, kib);
            if (run.exitCode == loaderFailed) {
                continue;
            }
            EXPECT_FALSE(run.signalled);
            EXPECT_EQ(run.standardOutput.find("Out of memory"), std::string::npos)
                << run.standardOutput;
            if (run.standardError == "fchron: Out of memory\n") {
                ++refusals;
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.standardOutput, "");
            } else {
                EXPECT_EQ(run.exitCode, 0) << run.standardError;
                EXPECT_EQ(run.standardError, "");
                ++answered;
            }
        }
        EXPECT_GT(refusals, 0);
        EXPECT_GT(answered, 0);
    }
}

// In a terminal the untrapped report is followed by the key prompt. A key typed
// while the log is still being read is thrown away: only a key pressed after the
// prompt ends the wait. The terminal's settings are the same afterwards.
TEST(RunEnding, KeyPromptWaitsForAKeyPressedAfterIt) {
    if (!tmuxAvailable()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    // The caller log is a FIFO, so the scan is surely still waiting for it when the first
    // key arrives, however fast the machine.
    DemoBbs bbs("");
    FifoLog log(bbs.logPath());
    TmuxSession session(bbs.dir.path(), std::string("LD_PRELOAD=") + FCHRON_FAIL_CLOSE_PRELOAD +
                                            " ASAN_OPTIONS=verify_asan_link_order=0");
    log.write("Mike Jones logged on at 19:42:10\r\n");
    ASSERT_TRUE(session.waitForText("Working...", 10000));
    session.sendKeys("a");
    // The key has reached the terminal before the log goes on to its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    log.write("logged on\r\n");
    log.close();
    ASSERT_TRUE(session.waitForText("Hit any key to return to system", 30000));
    EXPECT_FALSE(session.waitForExit(1000)) << "a key typed before the prompt ended the wait";
    session.sendKeys("b");
    ASSERT_TRUE(session.waitForExit(10000));

    const TerminalScreen screen = session.screen();
    EXPECT_EQ(screen.exitCode, 0);
    EXPECT_EQ(screen.text(6).substr(0, 11), "Fatal Error");
    EXPECT_TRUE(std::regex_match(screen.text(8), std::regex("Device I/O error in line No line "
                                                            "number in module FCHRON   at "
                                                            "address [0-9A-F]{4}:[0-9A-F]{4} *")))
        << screen.text(8);
    EXPECT_EQ(screen.text(10).substr(0, 32), "Hit any key to return to system ");
    EXPECT_EQ(screen.text(11).find_first_not_of(' '), std::string::npos);  // the key not echoed
    EXPECT_EQ(screen.cursorRow, 11);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_TRUE(session.terminalSettingsRestored());
}

}  // namespace
}  // namespace e2e
