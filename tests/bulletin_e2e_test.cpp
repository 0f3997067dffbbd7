// The whole job on real files: the bulletin compared byte for byte with the
// expected file, and the faults a sysop can meet while it is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "tmux_screen.h"

namespace e2e {
namespace {

// Most tests here lay out a scratch BBS folder with DemoBbs, run fchron in it and compare exit
// code, screen bytes and bulletin file with what is expected. The test data ties them together:
// the parameterized test proves that a run produces the expected .bbs files, so other tests can
// inspect those files or reuse them as the right answer. The exit code alone tells little, since
// faulty runs here also end with 0, so the end of the output, "Done!" or the trap message, decides
// which way a run went. The later tests cover how the old bulletin is replaced: whole, in place,
// or not at all.
struct BulletinCase {
    const char* log;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BulletinCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BulletinCase& c, std::ostream* os) {
    *os << c.log;
}

class BulletinFromLog : public testing::TestWithParam<BulletinCase> {};

// A run that traps also exits with 0, so the "Done!" check is what shows that this one completed.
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
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so the name is cut at the dot: "few.log" gives "few". Two
                             // logs differing only after the dot would collide.
                             std::string name = info.param.log;
                             return name.substr(0, name.find('.'));
                         });

// No run happens here: this checks the layout of the expected file itself, which
// MatchesExpectedBytes then holds the program to.
TEST(Bulletin, FewerThanTwelveLeavesEmptyLinesUpToLineSeventeen) {
    const std::string bulletin = testData("few.bbs");
    std::vector<std::string> lines;
    // Splits at CR LF: end + 2 steps over the pair. Bytes after the last CR LF are dropped, so the
    // size counts only terminated lines.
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
    // The name is padded to 17 columns: 10 characters and 7 spaces. The zero bytes are built by
    // count because a literal converted to a string would end at its first zero.
    EXPECT_NE(bulletin.find("ORPHAN.ZIP" + std::string(7, ' ') + std::string(28, '\0') + "\r\n"),
              std::string::npos);
}

TEST(Bulletin, LongerOldBulletinIsReplacedCompletely) {
    DemoBbs bbs(testData("few.log"));
    // 5000 bytes is longer than the new bulletin, so a write that did not cut the file would leave
    // a tail of X.
    writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", std::string(5000, 'X'));
    ASSERT_EQ(runFchron(bbs.dir.path()).exitCode, 0);
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/upload.bbs"), testData("few.bbs"));
    // The existing lower-case file must be found and reused; a second file in capitals would leave
    // two bulletins side by side.
    EXPECT_FALSE(exists(bbs.dir / "tribbs/bulletin/UPLOAD.BBS"));
}

// An "ANSI bomb" in a caller's name, a bell and bare line feeds: none of them reaches
// the callers who read the bulletin, and it keeps its twenty lines.
TEST(Bulletin, ControlBytesOfTheCallerLogBecomeQuestionMarks) {
    // The literal is broken after \x07 because a hex escape takes every hex digit that follows,
    // and the E of "Eve" is one. Only CR LF ends a log line, so the bare line feeds stay inside
    // the names and the time.
    const std::string log =
        "\x1b[2J\x1b[0;59;\"DIR\";13p\x07"
        "Eve logged on at 21:\x07\x1b:\n0 on 12-01-26\r\n"
        "    Uploaded file: EVIL\n\x1b[5m.ZIP \r\n"
        "Ann\nSmith logged on at 22:00:00 on 12-01-26\r\n"
        "    Uploaded file: GOOD\xb0.ZIP \r\n";
    DemoBbs bbs(log);
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_TRUE(run.standardOutput.ends_with("Done!\r\n"));
    const std::string bulletin = readFile(bbs.bulletinPath());
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = bulletin.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(bulletin.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 20u) << bulletin;
    // Ann's upload comes later in the log, so it stands first. The byte \xb0 is not a control byte
    // and passes unchanged.
    EXPECT_EQ(lines[5], "     @X0FGOOD\xb0.ZIP        @X09Ann?Smith               @X0C22:00:00");
    // One '?' replaces one byte, so the columns hold: the file name is 13 characters plus 4
    // spaces, the caller's name fills its 24 columns exactly, and the time stays 8 characters
    // long.
    EXPECT_EQ(lines[6], "     @X0FEVIL??[5m.ZIP    @X09?[2J?[0;59;\"DIR\";13p?Eve@X0C21:??:?0");
    for (const std::string& line : lines) {
        // Without the cast, \xb0 would be negative where char is signed and would count as a
        // control byte.
        EXPECT_EQ(std::count_if(line.begin(), line.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                  0)
            << line;
    }
}

// The banner and the scan of few.log's ten lines as stream mode writes them.
std::string streamOfTheFewLogScan() {
    std::string expected = streamBanner();
    const char* spinner = "|/-\\";
    // The upload count after each log line: the 4th, 8th and 9th lines are uploads. For the 8th,
    // index 7, the spinner is spinner[3], a backslash, and the count is 2.
    const int counts[] = {0, 0, 0, 1, 1, 1, 1, 2, 3, 3};
    for (int line = 0; line < 10; ++line) {
        expected += std::string(1, spinner[line % 4]) + " Working...\r\n" +
                    "Uploads found: " + std::to_string(counts[line]) + " \r\n";
    }
    return expected;
}

// What follows the scan when a run completes; the blanks are as wide as "| Working...".
const std::string streamEnd = std::string(12, ' ') + "\r\nDone!\r\n";

TEST(Bulletin, StreamModeIntoAFileShowsEveryLineAndTheCount) {
    DemoBbs bbs(testData("few.log"));
    TempDir scratch;
    RunOptions options;
    options.standardOutputFile = scratch / "screen.txt";
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(run.standardOutput, streamOfTheFewLogScan() + streamEnd);
}

// "CONS:" as the bulletin path is the program's standard output: the bulletin's bytes
// come after the banner and the scan's lines, where the run wrote them, into a file as
// into a pipe.
TEST(Bulletin, ConsoleDeviceBytesArriveInTheOrderWritten) {
    DemoBbs bbs(testData("few.log"));
    writeFile(bbs.dir / "fchron.cfg", "Test BBS\r\ntribbs\r\nCONS:\r\n");
    const std::string expected = streamOfTheFewLogScan() + testData("few.bbs") + streamEnd;
    TempDir scratch;
    // Both kinds of output are tried because a standard output stream may be buffered differently
    // for each, which could change the order of bytes written by separate routes.
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "file" : "pipe");
        RunOptions options;
        if (toFile) {
            options.standardOutputFile = scratch / "out.txt";
        }
        const RunResult run = runFchron(bbs.dir.path(), options);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardOutput, expected);
    }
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
    // The count directly before the beep shows that the scan was finished when the fault came.
    const std::string tail = "Uploads found: 3 \r\n" + trapped("Fatal Error");
    // Must stop the test here: with a shorter output the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(run.standardOutput.size(), tail.size());
    EXPECT_EQ(run.standardOutput.substr(run.standardOutput.size() - tail.size()), tail);
    EXPECT_FALSE(exists(bbs.dir / "tribbs/bulletin"));

    // A second run on the same broken setup, this time on a terminal screen. The blanks after the
    // texts show that nothing older is left behind them.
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
    // Root writes read-only files: the run is nobody's then.
    const bool root = geteuid() == 0;
    DemoBbs bbs(testData("few.log"));
    const std::string old = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(old, "old bulletin\r\n");
    if (root) {
        shareWithEveryone(bbs);
    }
    chmod(old.c_str(), 0444);
    RunOptions options;
    options.asUser = root ? static_cast<long>(nobody) : -1;
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_TRUE(run.standardOutput.ends_with(trapped("Fatal Error")));
    EXPECT_EQ(readFile(old), "old bulletin\r\n");
}

// The many-upload bulletin is 1067 bytes: two whole blocks of 512 and a rest. With a
// file size limit of 700 bytes the first block is written, the second only in part: a
// real full disk. The bulletin is replaced whole or not at all.
TEST(BulletinFault, FullDiskLeavesTheOldBulletinByteForByte) {
    DemoBbs bbs(testData("many.log"));
    std::string old = testData("few.bbs");
    // The old bulletin is itself longer than the limit, so any truncation or partial overwrite of
    // it would show.
    old += std::string(3000, '\xb0') + "end of the old bulletin\r\n";
    writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", old);
    RunOptions options;
    options.fileSizeLimit = 700;
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 0);
    // Passing a file size limit raises a signal that by default kills the process; the run must
    // instead see a failed write and end with its own message.
    EXPECT_FALSE(run.signalled);
    EXPECT_TRUE(run.standardOutput.ends_with(trapped("Fatal Error")));
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/upload.bbs"), old);
    // No half-written helper file may remain beside the bulletin.
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"upload.bbs"});
}

TEST(BulletinFault, FullDiskCreatesNoBulletinAtAll) {
    DemoBbs bbs(testData("many.log"));
    RunOptions options;
    options.fileSizeLimit = 700;
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.ends_with(trapped("Fatal Error")));
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"), std::vector<std::string>{});
}

// Runs started together (cron and a sysop, two nodes) on one bulletin: it is always one
// run's whole result. Each run's BBS name is 30,000 bytes of a letter of its own, so that
// a bulletin is some sixty blocks and a splice of two runs shows.
TEST(BulletinTogether, RunsStartedTogetherLeaveOneRunsWholeBulletin) {
    constexpr int runs = 6;
    TempDir dir;
    makeDirectories(dir / "shared");
    const std::string bulletin = dir / "shared/UPLOAD.BBS";
    std::vector<std::string> folders;
    std::vector<std::string> expected;
    for (int i = 0; i < runs; ++i) {
        const std::string folder = dir / ("run" + std::to_string(i));
        makeDirectories(folder + "/tribbs/mwork");
        writeFile(folder + "/tribbs/mwork/callers.log", testData("many.log"));
        writeFile(folder + "/fchron.cfg", std::string(30000, static_cast<char>('A' + i)) +
                                              "\r\ntribbs\r\n..\\shared\\upload.bbs\r\n");
        // The runs first go one at a time, and the shared bulletin is read after each, before the
        // next run replaces it. This gives the whole result of each run to compare with later.
        ASSERT_EQ(runFchron(folder).exitCode, 0);
        expected.push_back(readFile(bulletin));
        ASSERT_GT(expected.back().size(), 30000u);
        folders.push_back(folder);
    }
    for (int round = 0; round < 5; ++round) {
        int gate[2];
        // The gate holds the started runs back until all six exist, so that their writes overlap
        // as much as possible.
        ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
        std::vector<StartedRun> started;
        for (int i = 0; i < runs; ++i) {
            RunOptions options;
            options.standardOutputFile = dir / ("out" + std::to_string(i));
            options.startGate = gate[0];
            started.push_back(startFchron(folders[i], options));
        }
        const std::string go(runs, 'g');  // one byte for each run
        ASSERT_EQ(write(gate[1], go.data(), go.size()), runs);
        // Closed only after the bytes are written; they stay in the pipe for the runs that hold
        // their own copy of the read end.
        close(gate[0]);
        close(gate[1]);
        for (StartedRun& run : started) {
            EXPECT_TRUE(finishFchron(run).standardOutput.ends_with("Done!\r\n"));
        }
        const std::string result = readFile(bulletin);
        // Any run may be the last to write, so the result need only equal one of the six.
        EXPECT_NE(std::find(expected.begin(), expected.end(), result), expected.end())
            << "round " << round << ": a bulletin of " << result.size() << " bytes, spliced";
        EXPECT_EQ(entriesOf(dir / "shared"), std::vector<std::string>{"UPLOAD.BBS"});
    }
}

TEST(BulletinReplaced, LinkModeAndOwnerOfTheBulletinStay) {
    DemoBbs bbs(testData("few.log"));
    makeDirectories(bbs.dir / "real");
    const std::string real = bbs.dir / "real/uploads.txt";
    writeFile(real, "old bulletin\r\n");
    // An unusual mode, so that a new file with ordinary default permissions would not match by
    // chance.
    chmod(real.c_str(), 0604);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(real.c_str(), 1234, 5678), 0);
    }
    // A relative target is resolved from the link's own folder, so two steps up from
    // tribbs/bulletin lead to the BBS folder.
    std::filesystem::create_symlink("../../real/uploads.txt",
                                    bbs.dir / "tribbs/bulletin/upload.bbs");
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_TRUE(run.standardOutput.ends_with("Done!\r\n"));
    // Renaming a new file onto the link would have replaced the link and left the real file old.
    EXPECT_TRUE(std::filesystem::is_symlink(bbs.dir / "tribbs/bulletin/upload.bbs"));
    EXPECT_EQ(readFile(real), testData("few.bbs"));
    struct stat status {};
    ASSERT_EQ(stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(status.st_uid, 1234u);
        EXPECT_EQ(status.st_gid, 5678u);
    }
    EXPECT_EQ(entriesOf(bbs.dir / "real"), std::vector<std::string>{"uploads.txt"});
}

// Where the folder takes no new file but the bulletin is writable, it is written in place.
TEST(BulletinReplaced, FolderTakingNoNewFileIsWrittenInPlace) {
    DemoBbs bbs(testData("few.log"));
    const std::string folder = bbs.dir / "tribbs/bulletin";
    writeFile(folder + "/upload.bbs", std::string(5000, 'X'));
    // Root passes the permission bits; an immutable folder refuses even root.
    const bool root = geteuid() == 0;
    if (root && std::system(("chattr +i " + folder + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "no immutable folders here";
    }
    if (!root) {
        chmod(folder.c_str(), 0555);
    }
    const RunResult run = runFchron(bbs.dir.path());
    // The lock is lifted before anything is checked, and before chmod, which an immutable folder
    // would refuse; otherwise the scratch folder could not be removed.
    const int unlocked = root ? std::system(("chattr -i " + folder).c_str()) : 0;
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(unlocked, 0);
    EXPECT_TRUE(run.standardOutput.ends_with("Done!\r\n"));
    EXPECT_EQ(readFile(folder + "/upload.bbs"), testData("few.bbs"));
}

TEST(BulletinReplaced, DeviceIsWrittenDirectly) {
    DemoBbs bbs(testData("few.log"));
    writeFile(bbs.dir / "fchron.cfg", "Test BBS\r\ntribbs\r\nC:\\DEV\\NULL\r\n");
    const std::vector<std::string> before = entriesOf("/dev");
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_TRUE(run.standardOutput.ends_with("Done!\r\n"));
    // No helper file may be left beside the device.
    EXPECT_EQ(entriesOf("/dev"), before);
}

TEST(BulletinFault, FailureBeforeTheBulletinLeavesItUntouched) {
    // The scan already fails on an empty log, so the run stops before it reaches the bulletin.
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
