// --log FILE: a dated line for each failed run, on a real file; and the host face's
// own words for values a shell would have expanded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "e2e_support.h"

namespace e2e {
namespace {

const std::string missingLog =
    "fchron: Fatal Error: cannot open TRIBBS\\MWORK\\CALLERS.LOG (@/tribbs/mwork has no "
    "CALLERS.LOG): File not found\n";

// The lines of a log with their dates taken off, each checked to be a date and a time.
std::vector<std::string> undatedLines(const std::string& log) {
    std::vector<std::string> lines;
    const std::regex dated("([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}) (.*\n)");
    std::size_t start = 0;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = log.substr(start, end + 1 - start);
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, dated)) << line;
        lines.push_back(match.size() == 3 ? match[2].str() : line);
    }
    EXPECT_EQ(start, log.size()) << "a log that does not end with a line end";
    return lines;
}

std::string withFolder(std::string text, const std::string& folder) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) {
        text.replace(at, 1, folder);
    }
    return text;
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// A failed run, quiet or plain, adds its line; a run that completes adds nothing, and
// makes no log where there was none.
TEST(FailureLog, EachFailedRunAddsOneDatedLine) {
    DemoBbs bbs(testData("few.log"));
    TempDir logs;
    const std::string log = logs / "fchron.log";
    RunResult run = runFchron(bbs.dir.path(), {"-q", "--log", log});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(exists(log));

    std::filesystem::remove(bbs.logPath());
    run = runFchron(bbs.dir.path(), {"-q", "--log", log});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, withFolder(missingLog, bbs.dir.path()));
    // The plain run keeps the DOS program's screen and exit status, and logs all the same.
    run = runFchron(bbs.dir.path(), {"--log=" + log});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_NE(run.standardOutput.find("Fatal Error"), std::string::npos);
    EXPECT_EQ(undatedLines(readFile(log)),
              std::vector<std::string>(2, withFolder(missingLog, bbs.dir.path())));
}

// A relative FILE is named from where fchron starts, whatever -C enters; a -C that
// cannot be entered is a failed run too.
TEST(FailureLog, RelativeFileStartsWhereFchronStarts) {
    DemoBbs bbs("");
    TempDir start;
    RunResult run = runFchron(start.path(), {"-q", "--log", "f.log", "-C", bbs.dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(exists(bbs.dir / "f.log"));
    run = runFchron(start.path(), {"--log", "f.log", "-C", "no such folder"});
    EXPECT_EQ(run.exitCode, 2);
    const std::vector<std::string> lines = undatedLines(readFile(start / "f.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("fchron: Fatal Error: ")) << lines[0];
    EXPECT_EQ(lines[1],
              "fchron: cannot change to 'no such folder': No such file or directory. Try "
              "'fchron --help'.\n");
}

// A new log is readable by all and writable by its owner, never wider than the mask
// lets it be; an existing one keeps its mode.
TEST(FailureLog, NewFileModeFollowsTheMask) {
    DemoBbs bbs("");
    TempDir logs;
    for (const auto& [mask, mode] :
         {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {0, 0644}}) {
        const std::string log = logs / ("mask" + std::to_string(mask) + ".log");
        const mode_t saved = ::umask(mask);
        runFchron(bbs.dir.path(), {"-q", "--log", log});
        ::umask(saved);
        EXPECT_EQ(modeOf(log), mode) << "umask " << mask;
    }
    const std::string kept = logs / "kept.log";
    writeFile(kept, "");
    ::chmod(kept.c_str(), 0640);
    runFchron(bbs.dir.path(), {"-q", "--log", kept});
    EXPECT_EQ(modeOf(kept), 0640u);
    EXPECT_EQ(undatedLines(readFile(kept)).size(), 1u);
}

// Only a regular file is written: a folder, a FIFO (never waited on) or a link to a
// device is refused, and the run's own status stands.
TEST(FailureLog, NothingButARegularFileIsWritten) {
    DemoBbs bbs("");
    TempDir logs;
    makeDirectories(logs / "folder");
    ASSERT_EQ(::mkfifo((logs / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", logs / "device");
    std::filesystem::create_symlink(logs / "target.log", logs / "link");
    for (const char* name : {"folder", "fifo", "device"}) {
        RunOptions options;
        options.arguments = {"-q", "--log", logs / name};
        options.timeLimitSeconds = 10;
        const RunResult run = runFchron(bbs.dir.path(), options);
        EXPECT_FALSE(run.signalled) << name;
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_TRUE(run.standardError.ends_with("fchron: cannot add to '" + logs / name +
                                                "': not a regular file\n"))
            << run.standardError;
    }
    // A link to a regular file leads to it, made where it is missing.
    const RunResult run = runFchron(bbs.dir.path(), {"-q", "--log", logs / "link"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(undatedLines(readFile(logs / "target.log")).size(), 1u);
}

// cron's sh, and a value after "=", leave "~" as it is: the message says so.
TEST(HostFace, TildeInAFolderIsSaidToBeUnexpanded) {
    DemoBbs bbs(testData("few.log"));
    const std::string note =
        "; '~' is not expanded here: write $HOME or the full path. Try "
        "'fchron --help'.\n";
    RunResult run = runFchron(bbs.dir.path(), {"-q", "--drive", "C=~/dosbox/c"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.standardError,
              "fchron: bad value 'C=~/dosbox/c' for --drive: '~/dosbox/c' is not a folder" + note);
    run = runFchron(bbs.dir.path(), {"-q", "-C", "~/dosbox/c/fchron"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.standardError,
              "fchron: cannot change to '~/dosbox/c/fchron': No such file or directory" + note);
    const std::string unexpanded = "; '~' is not expanded here: write $HOME or the full path\n";
    run = runFchron(bbs.dir.path(), {"--preview", "~/up.bbs"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError,
              "fchron: cannot read '~/up.bbs': No such file or directory" + unexpanded);
    std::filesystem::remove(bbs.logPath());
    run = runFchron(bbs.dir.path(), {"-q", "--log", "~/logs/fchron.log"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.ends_with(
        "fchron: cannot add to '~/logs/fchron.log': No such file or directory" + unexpanded))
        << run.standardError;
}

// "/?" asks for the help, as Windows programs take it; "C:=" is drive C.
TEST(HostFace, WindowsWaysOfAskingWork) {
    DemoBbs bbs(testData("few.log"));
    RunResult run = runFchron(bbs.dir.path(), {"/?"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.starts_with("Usage: fchron [OPTION]...\n"));
    writeFile(bbs.dir / "fchron.cfg", "Test BBS\r\nC:\\TRIBBS\r\nC:\\UP.BBS\r\n");
    run = runFchron(bbs.dir.path(), {"-q", "--drive", "C:=" + bbs.dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(readFile(bbs.dir / "UP.BBS"), testData("few.bbs"));
}

// The fix that the message for LF line ends gives works as it stands, with nothing but
// the host's own sed.
TEST(HostFace, TheLineEndFixGivenWorks) {
    DemoBbs bbs(testData("few.log"));
    writeFile(bbs.dir / "fchron.cfg", "Test BBS\ntribbs\ntribbs\\bulletin\\upload.bbs\n");
    RunResult run = runFchron(bbs.dir.path(), {"-q"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string given = "CR LF is needed: ";
    const std::size_t at = run.standardError.find(given);
    ASSERT_NE(at, std::string::npos) << run.standardError;
    std::string fix = run.standardError.substr(at + given.size());
    fix.resize(fix.size() - 2);  // ")\n"
    EXPECT_EQ(std::system(("cd '" + bbs.dir.path() + "' && " + fix).c_str()), 0) << fix;
    run = runFchron(bbs.dir.path(), {"-q"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(readFile(bbs.bulletinPath()), testData("few.bbs"));
}

}  // namespace
}  // namespace e2e
