// The hints of --check on real trees, and the words a failed --quiet run's line ends
// with where --check has one.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.h"

namespace e2e {
namespace {

bool says(const RunResult& run, const std::string& text) {
    return run.standardOutput.find(text) != std::string::npos;
}

// -C forgotten: the run is started one folder too high, or in the home folder as cron
// starts it, three levels above the board's fchron.cfg, or one folder too low.
TEST(Hints, ConfigNearbyIsNamedWithTheDashCThatFindsIt) {
    TempDir home;
    makeDirectories(home / "dosbox/c/fchron");
    makeDirectories(home / "dosbox/c/tribbs/mwork");
    writeFile(home / "dosbox/c/tribbs/mwork/callers.log", testData("few.log"));
    writeFile(home / "dosbox/c/fchron/fchron.cfg", "Test BBS\r\nC:\\TRIBBS\r\nC:\\UP.BBS\r\n");
    const std::string board = home / "dosbox/c/fchron";
    makeDirectories(board + "/logs");
    for (const std::string& start : {home.path(), home / "dosbox", board + "/logs"}) {
        SCOPED_TRACE(start);
        const RunResult quiet = runFchron(start, {"-q"});
        EXPECT_EQ(quiet.exitCode, 1);
        EXPECT_EQ(quiet.standardError, "fchron: fchron.cfg not found!: cannot open FCHRON.CFG (" +
                                           start + " has no FCHRON.CFG): File not found (try -C " +
                                           board + ")\n");
        const RunResult checked = runFchron(start, {"--check"});
        EXPECT_TRUE(says(checked, "  hint: no fchron.cfg here, but " + board +
                                      " holds one: try -C " + board + "\n"))
            << checked.standardOutput;
    }
    // The -C given, it runs.
    const RunResult run =
        runFchron(home.path(), {"-q", "-C", board, "--drive", "C=" + home / "dosbox/c"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    // No fchron.cfg near: the line stays as it was.
    TempDir empty;
    makeDirectories(empty / "a/b");
    EXPECT_EQ(runFchron(empty / "a/b", {"-q"}).standardError,
              "fchron: fchron.cfg not found!: cannot open FCHRON.CFG (" + empty / "a/b" +
                  " has no FCHRON.CFG): File not found\n");
}

// A TriBBS folder with a long host name, which DOSBox shows to TriBBS as TRIBBS~1.
TEST(Hints, DosBoxShortNameIsExplainedAndItsLongNameWorks) {
    TempDir c;
    makeDirectories(c / "TriBBS Files/MWork");
    writeFile(c / "TriBBS Files/MWork/Callers.Log", testData("few.log"));
    writeFile(c / "fchron.cfg", "Test BBS\r\nC:\\TRIBBS~1\r\nC:\\UP.BBS\r\n");
    const std::vector<std::string> drive = {"--drive", "C=" + c.path()};
    std::vector<std::string> arguments = {"--check"};
    arguments.insert(arguments.end(), drive.begin(), drive.end());
    const RunResult checked = runFchron(c.path(), arguments);
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_TRUE(
        says(checked, "  not found: " + c.path() +
                          " has no TRIBBS~1\n"
                          "  hint: TRIBBS~1 is a short name, as DOSBox shows a long host name to "
                          "DOS programs; here it is most likely \"TriBBS Files\": write \"TriBBS "
                          "Files\" in its place\n"))
        << checked.standardOutput;
    arguments[0] = "-q";
    const RunResult quiet = runFchron(c.path(), arguments);
    EXPECT_TRUE(quiet.standardError.ends_with("Path not found (fchron --check says more)\n"))
        << quiet.standardError;
    // Written as the hint says, the run finds the folder.
    writeFile(c / "fchron.cfg", "Test BBS\r\nC:\\TriBBS Files\r\nC:\\UP.BBS\r\n");
    const RunResult run = runFchron(c.path(), arguments);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(readFile(c / "UP.BBS"), testData("few.bbs"));
}

// fchron.cfg saved by Notepad as "Unicode": UTF-16 with FF FE, every other byte zero.
TEST(Hints, UtfSixteenConfigIsNamedAsSuch) {
    DemoBbs bbs(testData("few.log"));
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("Test BBS\r\ntribbs\r\ntribbs\\bulletin\\upload.bbs\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    writeFile(bbs.dir / "fchron.cfg", utf16);
    const RunResult checked = runFchron(bbs.dir.path(), {"--check"});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_TRUE(says(checked,
                     "  hint: fchron.cfg is UTF-16 text (it begins with FF FE, as "
                     "Notepad saves \"Unicode\"), which a run reads byte by byte: save "
                     "it as ANSI or UTF-8\n"))
        << checked.standardOutput;
    const RunResult quiet = runFchron(bbs.dir.path(), {"-q"});
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_TRUE(quiet.standardError.ends_with(" (fchron --check says more)\n"))
        << quiet.standardError;
}

}  // namespace
}  // namespace e2e
