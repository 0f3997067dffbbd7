// The whole job on real files: the bulletin compared byte for byte with the
// expected file, and the faults a sysop can meet while it is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "e2e_support.h"
#include "tmux_screen.h"

namespace e2e {
namespace {

struct BulletinCase {
    const char* log;
    const char* expected;
};

void PrintTo(const BulletinCase& c, std::ostream* os) {
    *os << c.log;
}

class BulletinFromLog : public testing::TestWithParam<BulletinCase> {};

TEST_P(BulletinFromLog, MatchesExpectedBytes) {
    DemoBbs bbs(testData(GetParam().log));
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFile(bbs.bulletinPath()), testData(GetParam().expected));
    EXPECT_NE(run.standardOutput.find("Done!\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Logs, BulletinFromLog,
                         testing::Values(BulletinCase{"few.log", "few.bbs"},
                                         BulletinCase{"twelve.log", "twelve.bbs"},
                                         BulletinCase{"many.log", "many.bbs"},
                                         BulletinCase{"early.log", "early.bbs"}),
                         [](const auto& info) {
                             std::string name = info.param.log;
                             return name.substr(0, name.find('.'));
                         });

TEST(Bulletin, FewerThanTwelveLeavesEmptyLinesUpToLineSeventeen) {
    const std::string bulletin = testData("few.bbs");
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = bulletin.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(bulletin.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_NE(lines[5].find("BBSLIST.TXT"), std::string::npos);  // newest at the top
    EXPECT_NE(lines[7].find("QMODEM45.ZIP"), std::string::npos);
    for (int line = 9; line <= 17; ++line) {
        EXPECT_EQ(lines[line - 1], "") << "line " << line;
    }
}

TEST(Bulletin, UploadBeforeAnyLogOnCarriesZeroBytes) {
    const std::string bulletin = testData("early.bbs");
    EXPECT_NE(bulletin.find("ORPHAN.ZIP" + std::string(7, ' ') + std::string(28, '\0') + "\r\n"),
              std::string::npos);
}

TEST(Bulletin, LongerOldBulletinIsReplacedCompletely) {
    DemoBbs bbs(testData("few.log"));
    writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", std::string(5000, 'X'));
    ASSERT_EQ(runFchron(bbs.dir.path()).exitCode, 0);
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/upload.bbs"), testData("few.bbs"));
    EXPECT_FALSE(exists(bbs.dir / "tribbs/bulletin/UPLOAD.BBS"));
}

TEST(Bulletin, StreamModeIntoAFileShowsEveryLineAndTheCount) {
    DemoBbs bbs(testData("few.log"));
    TempDir scratch;
    RunOptions options;
    options.standardOutputFile = scratch / "screen.txt";
    const RunResult run = runFchron(bbs.dir.path(), options);
    std::string expected = streamBanner();
    const char* spinner = "|/-\\";
    const int counts[] = {0, 0, 0, 1, 1, 1, 1, 2, 3, 3};
    for (int line = 0; line < 10; ++line) {
        expected += std::string(1, spinner[line % 4]) + " Working...\r\n" +
                    "Uploads found: " + std::to_string(counts[line]) + " \r\n";
    }
    expected += std::string(12, ' ') + "\r\nDone!\r\n";
    EXPECT_EQ(run.standardOutput, expected);
}

// The trap message as stream mode writes it: the beep, then the message.
std::string trapped(const std::string& message) {
    return "\a" + message + "\r\n";
}

TEST(BulletinFault, MissingFolderFailsAfterTheWholeLogIsCounted) {
    DemoBbs bbs(testData("few.log"));
    std::filesystem::remove_all(bbs.dir / "tribbs/bulletin");
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    const std::string tail = "Uploads found: 3 \r\n" + trapped("Fatal Error");
    ASSERT_GE(run.standardOutput.size(), tail.size());
    EXPECT_EQ(run.standardOutput.substr(run.standardOutput.size() - tail.size()), tail);
    EXPECT_FALSE(exists(bbs.dir / "tribbs/bulletin"));

    if (tmuxAvailable()) {
        const TerminalScreen screen = runInTmux(bbs.dir.path());
        EXPECT_EQ(screen.exitCode, 0);
        EXPECT_EQ(screen.text(6).substr(0, 18), "Uploads found: 3  ");
        EXPECT_EQ(screen.text(7).substr(0, 12), "Fatal Error ");
        EXPECT_EQ(screen.at(7, 1).foreground, 14);
        EXPECT_FALSE(exists(bbs.dir / "tribbs/bulletin"));
    }
}

TEST(BulletinFault, BulletinPathIsAFolder) {
    DemoBbs bbs(testData("few.log"));
    makeDirectories(bbs.dir / "tribbs/bulletin/upload.bbs");
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.ends_with(trapped("Fatal Error")));
    EXPECT_TRUE(std::filesystem::is_directory(bbs.dir / "tribbs/bulletin/upload.bbs"));
}

TEST(BulletinFault, ReadOnlyBulletinIsLeftUntouched) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes read-only files";
    }
    DemoBbs bbs(testData("few.log"));
    const std::string old = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(old, "old bulletin\r\n");
    chmod(old.c_str(), 0444);
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_TRUE(run.standardOutput.ends_with(trapped("Fatal Error")));
    EXPECT_EQ(readFile(old), "old bulletin\r\n");
}

TEST(BulletinFault, FullDiskKeepsTheBlocksTheDiskTook) {
    // The many-upload bulletin is 1067 bytes: two whole blocks of 512 and a rest.
    // With room for 700 bytes the first block is written, the second only in part.
    DemoBbs bbs(testData("many.log"));
    RunOptions options;
    options.fileSizeLimit = 700;
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.signalled);
    EXPECT_TRUE(run.standardOutput.ends_with(trapped("Fatal Error")));
    EXPECT_EQ(readFile(bbs.bulletinPath()), testData("many.bbs").substr(0, 700));
}

TEST(BulletinFault, FailureBeforeTheBulletinLeavesItUntouched) {
    DemoBbs bbs("");  // an empty caller log
    const std::string old = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(old, "old bulletin\r\n");
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.ends_with(trapped("Fatal Error")));
    EXPECT_EQ(readFile(old), "old bulletin\r\n");
}

}  // namespace
}  // namespace e2e
