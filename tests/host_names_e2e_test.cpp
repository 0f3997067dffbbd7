// How DOS names reach host files, on real folders: the best host entry for a name,
// the working folder as the host has it, and drives that are host folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.h"

namespace e2e {
namespace {

const char* const demoConfig = "Test BBS\r\ntribbs\r\ntribbs\\bulletin\\upload.bbs\r\n";

// A backup beside the caller log, whose longer name has the same DOS form, is never
// read in the log's place.
TEST(HostNames, CallerLogWinsOverABackupWithTheSameDosForm) {
    DemoBbs bbs(testData("few.log"));
    writeFile(bbs.dir / "tribbs/mwork/Callers.logs", "a backup without uploads\r\n");
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFile(bbs.bulletinPath()), testData("few.bbs"));
}

// report.tex is REPORT.TEX itself; REPORT.TEXT only cut down to it.
TEST(HostNames, BulletinEqualToTheNameWinsOverALongerOne) {
    DemoBbs bbs(testData("few.log"));
    writeFile(bbs.dir / "fchron.cfg", "Test BBS\r\ntribbs\r\ntribbs\\bulletin\\report.tex\r\n");
    writeFile(bbs.dir / "tribbs/bulletin/report.tex", "old\r\n");
    writeFile(bbs.dir / "tribbs/bulletin/REPORT.TEXT", "another document\r\n");
    EXPECT_EQ(runFchron(bbs.dir.path()).exitCode, 0);
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/report.tex"), testData("few.bbs"));
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/REPORT.TEXT"), "another document\r\n");
}

// Two entries equally good for a name: neither is guessed at. The bulletin is made
// under its DOS name; a caller log is not found.
TEST(HostNames, TiedEntriesAreNeitherReadNorWritten) {
    DemoBbs bbs(testData("few.log"));
    writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", "one\r\n");
    writeFile(bbs.dir / "tribbs/bulletin/Upload.bbs", "two\r\n");
    EXPECT_EQ(runFchron(bbs.dir.path()).exitCode, 0);
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/UPLOAD.BBS"), testData("few.bbs"));
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/upload.bbs"), "one\r\n");
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/Upload.bbs"), "two\r\n");

    writeFile(bbs.dir / "tribbs/mwork/Callers.log", testData("many.log"));
    const RunResult run = runFchron(bbs.dir.path(), {"-q"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, "fchron: Fatal Error: cannot open TRIBBS\\MWORK\\CALLERS.LOG (" +
                                     bbs.dir / "tribbs/mwork" +
                                     " has no CALLERS.LOG; \"Callers.log\" and \"callers.log\" "
                                     "tie for it): File not found\n");
    EXPECT_TRUE(runFchron(bbs.dir.path()).standardOutput.ends_with("\aFatal Error\r\n"));
}

// The working folder is the host's own: its path may be longer than any DOS path and
// hold what no DOS name may, and relative names still start there.
TEST(HostNames, WorkingFolderOfAnyPathHoldsTheSetup) {
    TempDir scratch;
    const std::string folder =
        scratch /
        "a folder name far longer than eight plus three/with\\backslash/x.y.z+[1]/"
        "and more, to pass the hundred and twenty-nine characters a DOS path may have";
    ASSERT_GT(folder.size(), 129u);
    makeDirectories(folder + "/tribbs/mwork");
    makeDirectories(folder + "/tribbs/bulletin");
    writeFile(folder + "/tribbs/mwork/callers.log", testData("few.log"));
    writeFile(folder + "/fchron.cfg", demoConfig);
    const RunResult run = runFchron(folder);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.ends_with("Done!\r\n")) << run.standardOutput;
    EXPECT_EQ(readFile(folder + "/tribbs/bulletin/UPLOAD.BBS"), testData("few.bbs"));
}

// ".." at the start of a relative name climbs out of the working folder on the host.
TEST(HostNames, RelativeNamesClimbOutOfTheWorkingFolder) {
    DemoBbs bbs(testData("few.log"));
    makeDirectories(bbs.dir / "run");
    writeFile(bbs.dir / "run/fchron.cfg",
              "Test BBS\r\n..\\tribbs\r\n..\\tribbs\\bulletin\\up.bbs\r\n");
    EXPECT_EQ(runFchron(bbs.dir / "run").exitCode, 0);
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/UP.BBS"), testData("few.bbs"));
}

// A BBS kept in a DOS emulator's folder, its fchron.cfg as DOS has it, reached with
// --drive from a folder outside it.
struct EmulatorTree {
    EmulatorTree() {
        makeDirectories(dir / "dosbox/c/TriBBS/MWork");
        makeDirectories(dir / "dosbox/c/TriBBS/Bulletin");
        makeDirectories(dir / "dosbox/d");
        makeDirectories(dir / "run");
        writeFile(dir / "dosbox/c/TriBBS/MWork/CALLERS.LOG", testData("few.log"));
        writeFile(dir / "run/fchron.cfg",
                  "Test BBS\r\nC:\\TRIBBS\r\nC:\\TRIBBS\\BULLETIN\\UPLOAD.BBS\r\n");
    }
    std::string drive() const { return "C=" + dir / "dosbox/c"; }
    TempDir dir;
};

TEST(Drive, DosPathsOfTheConfigurationAreFoundUnderTheDrivesFolder) {
    EmulatorTree tree;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--drive", tree.drive()},
          {"-d", "c=../dosbox/c/"},
          {"-qd" + tree.drive()}}) {
        std::filesystem::remove(tree.dir / "dosbox/c/TriBBS/Bulletin/UPLOAD.BBS");
        const RunResult run = runFchron(tree.dir / "run", arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardError, "");
        EXPECT_EQ(readFile(tree.dir / "dosbox/c/TriBBS/Bulletin/UPLOAD.BBS"), testData("few.bbs"));
    }
    // Without it, C: is the host's root, where the tree is not; --check has the --drive
    // that finds it, and the line points there.
    const RunResult run = runFchron(tree.dir / "run", {"-q"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError,
              "fchron: Fatal Error: cannot open C:\\TRIBBS\\MWORK\\CALLERS.LOG (/ has no TRIBBS): "
              "Path not found (fchron --check says more)\n");
}

TEST(Drive, OtherLettersAreDrivesTooAndDotDotStaysBelowThem) {
    EmulatorTree tree;
    const std::string d = "D=" + tree.dir / "dosbox/d";
    writeFile(tree.dir / "run/fchron.cfg", "Test BBS\r\nC:\\TRIBBS\r\nD:\\UPLOAD.BBS\r\n");
    RunResult run = runFchron(tree.dir / "run", {"-q", "-d", tree.drive(), "-d", d});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFile(tree.dir / "dosbox/d/UPLOAD.BBS"), testData("few.bbs"));

    writeFile(tree.dir / "run/fchron.cfg", "Test BBS\r\nC:\\TRIBBS\r\nE:\\UPLOAD.BBS\r\n");
    run = runFchron(tree.dir / "run", {"-q", "-d", tree.drive(), "-d", d});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError,
              "fchron: Fatal Error: cannot write E:\\UPLOAD.BBS (there is no drive E:): Path not "
              "found (fchron --check says more)\n");

    const auto before = snapshot(tree.dir.path());
    for (const char* outside : {"C:\\..\\UPLOAD.BBS", "C:\\TRIBBS\\..\\..\\UPLOAD.BBS"}) {
        writeFile(tree.dir / "run/fchron.cfg",
                  std::string("Test BBS\r\nC:\\TRIBBS\r\n") + outside + "\r\n");
        run = runFchron(tree.dir / "run", {"-q", "--drive", tree.drive()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardError, std::string("fchron: Fatal Error: cannot write ") + outside +
                                         ": Bad file name\n");
    }
    std::filesystem::remove(tree.dir / "run/fchron.cfg");
    auto after = snapshot(tree.dir.path());
    after.erase(tree.dir / "run");
    auto expected = before;
    expected.erase(tree.dir / "run");
    expected.erase(tree.dir / "run/fchron.cfg");
    EXPECT_EQ(after, expected);
}

// A name that gives the drive but not its root starts at the working folder, and
// climbs no higher than the drive's folder either: from C:\TRIBBS, "C:..\X" is C:\X,
// "C:..\..\X" a bad name, on line 2 as on line 3.
TEST(Drive, DriveRelativeNamesStayBelowTheDrivesFolder) {
    EmulatorTree tree;
    makeDirectories(tree.dir / "dosbox/outside/mwork");
    writeFile(tree.dir / "dosbox/outside/mwork/callers.log", testData("many.log"));
    writeFile(tree.dir / "dosbox/secret.bbs", "not the bulletin\r\n");
    const std::string run = tree.dir / "dosbox/c/TriBBS";
    const std::string inside = "C:..\\TRIBBS\\BULLETIN\\UPLOAD.BBS";
    writeFile(run + "/fchron.cfg", "Test BBS\r\nC:..\\TRIBBS\r\n" + inside + "\r\n");
    RunResult result = runFchron(run, {"-q", "--drive", tree.drive()});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(readFile(tree.dir / "dosbox/c/TriBBS/Bulletin/UPLOAD.BBS"), testData("few.bbs"));

    struct Case {
        std::string tribbs, bulletin, message;
    };
    for (const Case& c : {Case{"C:..\\..\\OUTSIDE", inside,
                               "cannot open C:..\\..\\OUTSIDE\\mwork\\callers.log: Bad file name"},
                          Case{"C:..\\TRIBBS", "C:..\\..\\SECRET.BBS",
                               "cannot write C:..\\..\\SECRET.BBS: Bad file name"}}) {
        writeFile(run + "/fchron.cfg", "Test BBS\r\n" + c.tribbs + "\r\n" + c.bulletin + "\r\n");
        const auto before = snapshot(tree.dir / "dosbox");
        result = runFchron(run, {"-q", "--drive", tree.drive()});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.standardError, "fchron: Fatal Error: " + c.message + "\n");
        EXPECT_EQ(snapshot(tree.dir / "dosbox"), before);
        EXPECT_EQ(readFile(tree.dir / "dosbox/secret.bbs"), "not the bulletin\r\n");
    }
}

TEST(Drive, CheckShowsTheHostFilesUnderTheDrive) {
    EmulatorTree tree;
    const RunResult run = runFchron(tree.dir / "run", {"--check", "--drive", tree.drive()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.standardOutput.find("caller log: C:\\TRIBBS\\MWORK\\CALLERS.LOG\n  host file: " +
                                      tree.dir / "dosbox/c/TriBBS/MWork/CALLERS.LOG, "),
              std::string::npos)
        << run.standardOutput;
    EXPECT_NE(run.standardOutput.find("  a file to be created: " +
                                      tree.dir / "dosbox/c/TriBBS/Bulletin/UPLOAD.BBS\n"),
              std::string::npos);
}

}  // namespace
}  // namespace e2e
