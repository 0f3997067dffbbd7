// --write-units on real folders: the units name the board as the host spells it, each is
// replaced whole, and nothing but a regular file is ever written over.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "e2e_support.h"

namespace e2e {
namespace {

// Runs the built fchron with --write-units on a demo board whose folders and log were renamed to
// mixed case, then reads the unit files back and compares them with what the board and the options
// should give. Each test builds its own MixedCaseBbs, so no test sees another's units. Most runs
// go through writeUnits, which starts fchron in the board's folder; a test that needs another
// starting folder or no units folder calls runFchron itself. The names stand in the order in which
// fchron reports the units, since the first test builds the expected output by walking them.
const char* const unitNames[] = {"fchron.service", "fchron.path", "fchron.timer",
                                 "fchron-watch.service"};

// The demo BBS with the mixed-case host names of a DOSBox board.
struct MixedCaseBbs {
    MixedCaseBbs() {
        // The log is renamed while its folder is still called mwork; after the next rename this
        // path would no longer exist on a case-sensitive file system.
        std::filesystem::rename(bbs.dir / "tribbs/mwork/callers.log",
                                bbs.dir / "tribbs/mwork/Callers.Log");
        std::filesystem::rename(bbs.dir / "tribbs/mwork", bbs.dir / "tribbs/MWork");
        std::filesystem::rename(bbs.dir / "tribbs/bulletin", bbs.dir / "tribbs/Bulletin");
        // The units folder has to exist before a run, because --write-units refuses a value that
        // is not a folder.
        makeDirectories(units.path());
    }
    DemoBbs bbs{testData("few.log")};
    TempDir units;
};

// The extra options follow the folder on the command line. No -C is passed, so the board's folder
// reaches the units from the working folder, and relative values in the options are resolved
// against it.
RunResult writeUnits(const MixedCaseBbs& board, std::vector<std::string> more = {}) {
    more.insert(more.begin(), {"--write-units", board.units.path()});
    return runFchron(board.bbs.dir.path(), more);
}

// Matches a whole line: the newline put in front lets the first line match too, and the one after
// it keeps "User=ann" from being found in "User=anna". A last line without a newline does not
// count.
bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Goes by the effective user, and falls back to the number when the user database has no entry for
// it.
std::string myName() {
    const passwd* me = ::getpwuid(::geteuid());
    return me ? me->pw_name : std::to_string(::geteuid());
}

TEST(WriteUnits, NamesTheBoardAsTheHostSpellsIt) {
    const MixedCaseBbs board;
    const std::string& dir = board.bbs.dir.path();
    // The units go to a folder outside the board, so the board must look the same after the run as
    // before it.
    const auto before = snapshot(dir);
    const RunResult run = writeUnits(board);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    std::string said;
    for (const char* name : unitNames) {
        said += "wrote " + (board.units / name) + "\n";
    }
    EXPECT_EQ(run.standardOutput, said);
    EXPECT_EQ(snapshot(dir), before);

    // The units are expected to hold the program's path with links and dots resolved, so the test
    // resolves its own copy the same way.
    const std::string program = std::filesystem::canonical(FCHRON_BINARY).string();
    const std::string service = readFile(board.units / "fchron.service");
    // --quiet and -C stand in the unit although this run was given neither.
    EXPECT_TRUE(hasLine(service, "ExecStart=" + program + " --quiet -C " + dir)) << service;
    EXPECT_TRUE(hasLine(service, "User=" + myName())) << service;
    EXPECT_TRUE(hasLine(service, "ReadWritePaths=" + dir + "/tribbs/Bulletin")) << service;
    EXPECT_TRUE(hasLine(readFile(board.units / "fchron.path"),
                        "PathChanged=" + dir + "/tribbs/MWork/Callers.Log"));
    EXPECT_TRUE(hasLine(readFile(board.units / "fchron-watch.service"),
                        "ExecStart=" + program + " --watch --quiet -C " + dir));
    // The board lies under the temporary folder, which PrivateTmp= would hide.
    if (std::string(dir).starts_with("/tmp/")) {
        // Checked only for a board under /tmp; with the temporary folder elsewhere the test
        // expects nothing either way about this line.
        EXPECT_FALSE(hasLine(service, "PrivateTmp=yes")) << service;
    }
}

TEST(WriteUnits, DrivesGoIntoTheCommandLineAbsolute) {
    const MixedCaseBbs board;
    const std::string& dir = board.bbs.dir.path();
    // "c=." must come out with a capital letter and a full path: for a board in /tmp/b the unit
    // says --drive C=/tmp/b. The -q silences the "wrote" lines, hence the empty output below.
    const RunResult run = writeUnits(board, {"-q", "--drive", "c=."});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    const std::string program = std::filesystem::canonical(FCHRON_BINARY).string();
    EXPECT_TRUE(hasLine(readFile(board.units / "fchron.service"),
                        "ExecStart=" + program + " --quiet -C " + dir + " --drive C=" + dir));
}

// The failure log is named from where fchron was started, and written to as the
// bulletin is: its folder joins ReadWritePaths=.
TEST(WriteUnits, TheFailureLogGoesIntoTheCommandLineAndItsFolderIsWritable) {
    const MixedCaseBbs board;
    const std::string& dir = board.bbs.dir.path();
    TempDir logs;
    RunOptions options;
    options.arguments = {"--write-units", board.units.path(), "-C", dir, "--log", "failures.log"};
    // Started in the logs folder with the board given by -C, so that a name resolved against the
    // wrong one of the two would show.
    const RunResult run = runFchron(logs.path(), options);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::string program = std::filesystem::canonical(FCHRON_BINARY).string();
    const std::string service = readFile(board.units / "fchron.service");
    EXPECT_TRUE(hasLine(service, "ExecStart=" + program + " --quiet -C " + dir + " --log " +
                                     (logs / "failures.log")))
        << service;
    EXPECT_TRUE(hasLine(service, "ReadWritePaths=" + dir + "/tribbs/Bulletin " + logs.path()))
        << service;
    // Writing the units only names the failure log; it does not create it.
    EXPECT_FALSE(exists(logs / "failures.log"));

    options.arguments = {"--write-units", board.units.path(), "-C", dir, "--log=~/f.log"};
    const RunResult refused = runFchron(logs.path(), options);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.standardError.find("'~' is not expanded here"), std::string::npos)
        << refused.standardError;
}

TEST(WriteUnits, TheHistoryExclusionsAndOutputsGoIntoTheCommandLineAndTheirFoldersAreWritable) {
    const MixedCaseBbs board;
    const std::string& dir = board.bbs.dir.path();
    // The folder for --html must be there already, as a missing one is refused, which the --atom
    // case below shows.
    makeDirectories(board.bbs.dir / "www");
    const RunResult run = writeUnits(
        board, {"--exclude-caller", "Sysop", "--exclude-file", "*.TIC", "--history",
                "history.jsonl", "--json", "-", "--html", "www/uploads.html", "--count", "20"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::string program = std::filesystem::canonical(FCHRON_BINARY).string();
    const std::string service = readFile(board.units / "fchron.service");
    // The options keep the order they were given in. The file names become absolute, while the
    // pattern, the "-" of --json and the count pass through unchanged.
    EXPECT_TRUE(hasLine(service, "ExecStart=" + program + " --quiet -C " + dir +
                                     " --exclude-caller Sysop --exclude-file *.TIC --history " +
                                     dir + "/history.jsonl --json - --html " + dir +
                                     "/www/uploads.html --count 20"))
        << service;
    EXPECT_TRUE(
        hasLine(service, "ReadWritePaths=" + dir + "/tribbs/Bulletin " + dir + " " + dir + "/www"))
        << service;
    EXPECT_FALSE(exists(board.bbs.dir / "history.jsonl"));

    const RunResult refused = writeUnits(board, {"--atom", "no/such/folder/feed.xml"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.standardError.find("for --atom: the units need a file in a folder"),
              std::string::npos)
        << refused.standardError;
}

TEST(WriteUnits, ReplacesOldUnitsWhole) {
    const MixedCaseBbs board;
    writeFile(board.units / "fchron.service", "an old unit, longer than the new one?\n");
    // The old unit gets a mode of its own, so the check below can tell whether the replacement
    // took it over.
    ASSERT_EQ(::chmod((board.units / "fchron.service").c_str(), 0640), 0);
    const RunResult run = writeUnits(board);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::string service = readFile(board.units / "fchron.service");
    EXPECT_EQ(service.find("an old unit"), std::string::npos);
    EXPECT_TRUE(service.starts_with("# Written by fchron --write-units")) << service;
    struct stat entry {};
    ASSERT_EQ(::stat((board.units / "fchron.service").c_str(), &entry), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions to
    // compare.
    EXPECT_EQ(entry.st_mode & 07777, 0640u);              // never left wider open than before
    EXPECT_EQ(entriesOf(board.units.path()).size(), 4u);  // no new file left beside
}

TEST(WriteUnits, NeverWritesOverWhatIsNoRegularFile) {
    const MixedCaseBbs board;
    makeDirectories(board.units / "fchron.path");
    writeFile(board.units / "elsewhere", "kept\n");
    std::filesystem::create_symlink(board.units / "elsewhere", board.units / "fchron.timer");
    // A folder, then a symbolic link, each in the way in turn.
    for (const std::string blocked : {"fchron.path", "fchron.timer"}) {
        // The first round meets both obstacles and the second only the link, because each round
        // ends by removing its own.
        const RunResult run = writeUnits(board);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.standardError.find("fchron: cannot write " + (board.units / blocked) +
                                         ": it is not a regular file\n"),
                  std::string::npos)
            << run.standardError;
        // This removes the link itself and not the file it points to, so "elsewhere" is still
        // there for the last check.
        std::filesystem::remove(board.units / blocked);
    }
    EXPECT_EQ(readFile(board.units / "elsewhere"), "kept\n");
}

TEST(WriteUnits, WithCheckShowsTheUnitsAndWritesNothing) {
    const MixedCaseBbs board;
    const RunResult run = writeUnits(board, {"--check"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_TRUE(entriesOf(board.units.path()).empty());
    // Each unit is shown under a heading with the path it would have, followed directly by the
    // unit's own first line.
    EXPECT_NE(run.standardOutput.find("# " + (board.units / "fchron.path") +
                                      "\n# Written by fchron --write-units"),
              std::string::npos)
        << run.standardOutput;
    EXPECT_NE(run.standardOutput.find("\nPathChanged=" + board.bbs.dir.path() +
                                      "/tribbs/MWork/Callers.Log\n"),
              std::string::npos);
}

TEST(WriteUnits, RefusalsSayWhy) {
    const MixedCaseBbs board;
    RunResult run = writeUnits(board, {"--preview"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.standardError.find("--write-units and --preview do not go together"),
              std::string::npos);

    // Calls runFchron directly because writeUnits would put in a units folder that exists.
    run = runFchron(board.bbs.dir.path(), {"--write-units", "no-such-folder"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.standardError,
              "fchron: bad value 'no-such-folder' for --write-units: it is not a folder. Try "
              "'fchron --help'.\n");

    // Without its log the board cannot be named in the units. The command line is sound, so the
    // exit code is 1 and not the 2 of the refusals above.
    std::filesystem::remove(board.bbs.dir / "tribbs/MWork/Callers.Log");
    run = writeUnits(board);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.starts_with("fchron: cannot write the units: the caller log "))
        << run.standardError;
    EXPECT_TRUE(run.standardError.ends_with(" (fchron --check says more)\n")) << run.standardError;
    // The failure must come before the first unit is written, so that no partial set is left.
    EXPECT_TRUE(entriesOf(board.units.path()).empty());
}

}  // namespace
}  // namespace e2e
