// How runs end on the real host: exit code 0 on every path, and the untrapped report.
#include <gtest/gtest.h>

#include <regex>

#include "e2e_support.h"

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

}  // namespace
}  // namespace e2e
