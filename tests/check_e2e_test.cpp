// --check on real files: what a run would do, said for a person, with every file left
// exactly as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "e2e_support.h"

namespace e2e {
namespace {

// A check that blocks ends by its alarm, as signalled, instead of hanging the test.
RunResult check(const std::string& folder, std::vector<std::string> more = {}) {
    more.insert(more.begin(), "--check");
    RunOptions options;
    options.arguments = std::move(more);
    options.timeLimitSeconds = 20;
    return runFchron(folder, options);
}

void expectSays(const RunResult& run, const std::string& text) {
    EXPECT_NE(run.standardOutput.find(text), std::string::npos) << "missing: " << text << "\n"
                                                                << run.standardOutput;
}

TEST(Check, GoodSetupExplainsTheRunAndChangesNothing) {
    DemoBbs bbs(testData("few.log"));
    const auto before = snapshot(bbs.dir.path());
    const RunResult run = check(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, "");
    const std::string& dir = bbs.dir.path();
    EXPECT_EQ(
        run.standardOutput,
        "fchron.cfg\n"
        "  host file: " +
            dir +
            "/fchron.cfg, 46 bytes, lines end with CR LF\n"
            "  line 1, BBS name:      \"Test BBS\"\n"
            "  line 2, TriBBS folder: \"tribbs\"\n"
            "  line 3, bulletin:      \"tribbs\\bulletin\\upload.bbs\"\n"
            "caller log: TRIBBS\\MWORK\\CALLERS.LOG\n"
            "  host file: " +
            dir + "/tribbs/mwork/callers.log, " + std::to_string(testData("few.log").size()) +
            " bytes, lines end with CR LF\n"
            "  a run finds 2 log-on lines and 3 upload lines in 10 lines\n"
            "  the newest upload, as its bulletin line: \"     @X0FBBSLIST.TXT      @X09Sally "
            "Rider             @X0C20:03:55\"\n"
            "bulletin: TRIBBS\\BULLETIN\\UPLOAD.BBS\n"
            "  a file to be created: " +
            dir +
            "/tribbs/bulletin/UPLOAD.BBS\n"
            "  its folder takes the new file\n"
            "A run would complete with \"Done!\".\n");
    EXPECT_EQ(snapshot(bbs.dir.path()), before);
    EXPECT_FALSE(exists(bbs.dir / "tribbs/bulletin/UPLOAD.BBS"));

    // And --quiet with it: only the exit status.
    const RunResult quiet = check(bbs.dir.path(), {"-q"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.standardOutput, "");
    EXPECT_EQ(quiet.standardError, "");
}

struct Broken {
    const char* name;
    const char* config;  // nullptr: no fchron.cfg
    const char* log;
    const char* said;
    const char* trap;
};

void PrintTo(const Broken& c, std::ostream* os) {
    *os << c.name;
}

class CheckBroken : public testing::TestWithParam<Broken> {};

TEST_P(CheckBroken, SaysWhereARunWouldStopAndChangesNothing) {
    const Broken& c = GetParam();
    DemoBbs bbs(c.log);
    writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", "an earlier bulletin\r\n");
    if (c.config) {
        writeFile(bbs.dir / "fchron.cfg", c.config);
    } else {
        std::filesystem::remove(bbs.dir / "fchron.cfg");
    }
    const auto before = snapshot(bbs.dir.path());
    const RunResult run = check(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 1);
    expectSays(run, c.said);
    EXPECT_TRUE(
        run.standardOutput.ends_with("A run would end with \"" + std::string(c.trap) + "\".\n"))
        << run.standardOutput;
    EXPECT_EQ(snapshot(bbs.dir.path()), before);

    const RunResult quiet = check(bbs.dir.path(), {"--quiet"});
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_EQ(quiet.standardOutput, "");
    EXPECT_TRUE(quiet.standardError.starts_with("fchron: " + std::string(c.trap) + ": "))
        << quiet.standardError;
    EXPECT_EQ(snapshot(bbs.dir.path()), before);
}

const char* const demoConfig = "Test BBS\r\ntribbs\r\ntribbs\\bulletin\\upload.bbs\r\n";
const char* const oneUpload = "Mike Jones logged on at 19:42:10\r\n    Uploaded file: A.ZIP \r\n";

INSTANTIATE_TEST_SUITE_P(
    Setups, CheckBroken,
    testing::Values(
        Broken{"NoConfig", nullptr, oneUpload, "  not found: ", "fchron.cfg not found!"},
        Broken{"LineFeedsOnly", "Test BBS\ntribbs\ntribbs\\bulletin\\upload.bbs\n", oneUpload,
               "  line 2, TriBBS folder: missing\n", "Invalid fchron.cfg"},
        Broken{"TrailingSpace", "Test BBS\r\ntribbs \r\nx.bbs\r\n", oneUpload,
               "  line 2, TriBBS folder: \"tribbs \" (ends in 1 space)\n", "Fatal Error"},
        Broken{"EmptyLog", demoConfig, "", "  the scan stops at line 1\n", "Fatal Error"},
        Broken{"OverTheLog", "Test BBS\r\ntribbs\r\ntribbs\\mwork\\callers.log\r\n", oneUpload,
               "  warning: this is the caller log itself; a run never writes the bulletin over "
               "it\n",
               "Fatal Error"},
        Broken{"OverTheConfig", "Test BBS\r\ntribbs\r\nfchron.cfg\r\n", oneUpload,
               "  warning: this is fchron.cfg itself", "Fatal Error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Check, LineFeedsOnlyConfigSaysCrLfIsNeeded) {
    DemoBbs bbs(oneUpload);
    writeFile(bbs.dir / "fchron.cfg", "Test BBS\ntribbs\ntribbs\\bulletin\\upload.bbs\n");
    const RunResult run = check(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 1);
    expectSays(run,
               "lines end with LF alone, so the file reads as one line\n"
               "  line 1, BBS name:      \"Test BBS^Jtribbs^Jtribbs\\bulletin\\upload.bbs^J\"\n"
               "  line 2, TriBBS folder: missing\n");
    expectSays(run,
               "(1 line found, 3 needed; its lines end with LF alone, and CR LF is needed: "
               "sed -i 's/\\r*$/\\r/' fchron.cfg)\n");
}

// A caller log whose lines end with LF alone is one line to a run, which then finds
// no upload: the check says why.
TEST(Check, LineFeedsOnlyLogIsSaidToReadAsOneLine) {
    DemoBbs bbs("Mike Jones logged on at 19:42:10\n    Uploaded file: A.ZIP \n");
    const RunResult run = check(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    expectSays(run,
               "bytes, lines end with LF alone, so the file reads as one line\n"
               "  a run finds 1 log-on line and 0 upload lines in 1 line\n");
}

// The bulletin's folder takes no new file: a new bulletin cannot be made there, and an
// existing one is written over in place.
TEST(Check, BulletinFolderThatTakesNoNewFile) {
    // Root makes files in any folder: the checks run as nobody then.
    const bool root = geteuid() == 0;
    DemoBbs bbs(oneUpload);
    if (root) {
        shareWithEveryone(bbs);
    }
    RunOptions options;
    options.arguments = {"--check"};
    options.asUser = root ? static_cast<long>(nobody) : -1;
    chmod((bbs.dir / "tribbs/bulletin").c_str(), 0555);
    RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 1);
    expectSays(run, "  its folder takes no new file\n");
    chmod((bbs.dir / "tribbs/bulletin").c_str(), 0755);
    writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", "old\r\n");
    chmod((bbs.dir / "tribbs/bulletin/upload.bbs").c_str(), 0666);
    chmod((bbs.dir / "tribbs/bulletin").c_str(), 0555);
    run = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 0);
    expectSays(run, "  its folder takes no new file: the bulletin is written over it in place\n");
}

// The terminal fchron runs on is never read as the caller log: the check says so
// without opening it, and a run stops at the log's opening ("Fatal Error"); --preview
// refuses it as its file.
TEST(Check, TheRunsOwnTerminalAsTheCallerLog) {
    DemoBbs bbs("");
    std::filesystem::remove(bbs.logPath());
    std::filesystem::create_symlink("/dev/tty", bbs.logPath());
    const RunResult run = check(bbs.dir.path());
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.exitCode, 1);
    const std::string refusal = "cannot open TRIBBS\\MWORK\\CALLERS.LOG (" + bbs.logPath() +
                                ", the terminal fchron runs on): Path/File access error\n";
    expectSays(run, "  host file: " + bbs.logPath() +
                        ", the terminal fchron runs on, which a run never reads\n"
                        "  a run stops here: " +
                        refusal);
    expectSays(run, "A run would end with \"Fatal Error\".\n");

    RunOptions quiet;
    quiet.arguments = {"-q"};
    quiet.timeLimitSeconds = 20;
    const RunResult quietRun = runFchron(bbs.dir.path(), quiet);
    EXPECT_FALSE(quietRun.signalled);
    EXPECT_EQ(quietRun.exitCode, 1);
    EXPECT_EQ(quietRun.standardError, "fchron: Fatal Error: " + refusal);

    const RunResult preview = runFchron(bbs.dir.path(), {"--preview", "/dev/tty"});
    EXPECT_EQ(preview.exitCode, 1);
    EXPECT_EQ(preview.standardOutput, "");
    EXPECT_EQ(preview.standardError,
              "fchron: cannot read '/dev/tty': it is the terminal fchron runs on\n");
}

// A bulletin that is a symbolic link to no file is opened by a run as any bulletin is:
// the check says what that run says, failure for failure.
TEST(Check, ALinkToNoFileAsTheBulletinIsWhatARunMeets) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name -> target
        const char* said;
    };
    const Case cases[] = {
        {"a loop", {{"UPLOAD.BBS", "a"}, {"a", "UPLOAD.BBS"}}, ": Path not found\n"},
        {"a link into a missing folder",
         {{"UPLOAD.BBS", "../nowhere/x.bbs"}},
         ": File not found\n"},
        {"a link to a file to be made",
         {{"UPLOAD.BBS", "x.bbs"}},
         "  a run makes the file it leads to\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoBbs bbs(oneUpload);
        const std::string folder = bbs.dir / "tribbs/bulletin";
        for (const auto& [name, target] : c.links) {
            std::filesystem::create_symlink(target, folder + "/" + name);
        }
        const RunResult run = check(bbs.dir.path());
        expectSays(run, "  a symbolic link to no file: " + folder + "/UPLOAD.BBS\n");
        expectSays(run, c.said);
        const RunResult quietCheck = check(bbs.dir.path(), {"-q"});
        RunOptions quiet;
        quiet.arguments = {"-q"};
        quiet.timeLimitSeconds = 20;
        const RunResult quietRun = runFchron(bbs.dir.path(), quiet);
        EXPECT_EQ(quietCheck.exitCode, quietRun.exitCode);
        EXPECT_EQ(quietCheck.standardError, quietRun.standardError);
    }
}

// A FIFO is never opened by the check: its opening waits for the other side. As the
// bulletin, a run waits for a reader; as the caller log, a run reads what a writer
// sends.
TEST(Check, FifosAreNamedForWhatARunWaitsFor) {
    DemoBbs bbs(oneUpload);
    ASSERT_EQ(mkfifo((bbs.dir / "tribbs/bulletin/UPLOAD.BBS").c_str(), 0600), 0);
    RunResult run = check(bbs.dir.path());
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.exitCode, 0);
    expectSays(run, "  a FIFO, " + bbs.dir.path() +
                        "/tribbs/bulletin/UPLOAD.BBS: a run waits for a reader to open it, then "
                        "writes the bulletin to it\n"
                        "A run would complete with \"Done!\" once a reader has opened the "
                        "bulletin.\n");

    std::filesystem::remove(bbs.logPath());
    ASSERT_EQ(mkfifo(bbs.logPath().c_str(), 0600), 0);
    run = check(bbs.dir.path());
    EXPECT_FALSE(run.signalled) << "the check waited on the caller log";
    EXPECT_EQ(run.exitCode, 0);
    expectSays(run,
               "  a FIFO: a run reads what a writer sends into it, up to the writer's end; "
               "the check does not open it\n");
    expectSays(run,
               "A run would complete with \"Done!\" once a writer has sent the caller log "
               "and a reader has opened the bulletin.\n");
}

// Counts beyond what 16 bits hold: every line and every upload counted once.
TEST(Check, CountsOfALargeLogAreExact) {
    std::string log = "Mike Jones logged on at 19:42:10\r\n";
    for (int upload = 0; upload < 40000; ++upload) {
        log += "    Uploaded file: A.ZIP \r\nx\r\n";
    }
    DemoBbs bbs(log);
    const RunResult run = check(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    expectSays(run, "  a run finds 1 log-on line and 40000 upload lines in 80001 lines\n");
}

// Which way a run writes an existing bulletin, as the check predicts it and as a run
// then does it: replaced whole (a new file renamed over it, so another inode), or
// written in place (the same inode): a bind-mounted bulletin, another user's bulletin
// in a shared sticky folder, a folder that takes no new file.
TEST(Check, PredictsWhichWayTheBulletinIsWritten) {
    const std::string whole = "  its folder takes a new file: the new bulletin replaces it whole\n";
    const std::string noRename =
        "  no new file may take its place (a mount point, or another user's file in a shared "
        "sticky folder): the bulletin is written over it in place\n";
    const std::string noNewFile =
        "  its folder takes no new file: the bulletin is written over it in place\n";
    struct Case {
        const char* what;
        bool asNobody;
        // Sets the case up in the BBS's folder; false: the host allows it not.
        std::function<bool(const DemoBbs&)> setUp;
        const std::string& said;
        bool inPlace;
    };
    const auto bulletinOf = [](const DemoBbs& bbs) {
        return bbs.dir / "tribbs/bulletin/upload.bbs";
    };
    const Case cases[] = {
        {"an ordinary folder", false, [](const DemoBbs&) { return true; }, whole, false},
        {"a bind mount", false,
         [&](const DemoBbs& bbs) {
             writeFile(bbs.dir / "mounted.bbs", "old\r\n");
             return mount((bbs.dir / "mounted.bbs").c_str(), bulletinOf(bbs).c_str(), nullptr,
                          MS_BIND, nullptr) == 0;
         },
         noRename, true},
        {"another user's file in a shared sticky folder", true,
         [&](const DemoBbs& bbs) {
             shareWithEveryone(bbs);
             return chmod(bulletinOf(bbs).c_str(), 0666) == 0;
         },
         noRename, true},
        {"a folder that takes no new file", true,
         [&](const DemoBbs& bbs) {
             shareWithEveryone(bbs);
             chmod((bbs.dir / "tribbs/bulletin").c_str(), 0755);
             return chmod(bulletinOf(bbs).c_str(), 0666) == 0;
         },
         noNewFile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (geteuid() != 0 && c.asNobody) {
            continue;  // only root can run the program as another user
        }
        DemoBbs bbs(oneUpload);
        writeFile(bulletinOf(bbs), "old\r\n");
        if (!c.setUp(bbs)) {
            continue;  // no bind mounts here
        }
        RunOptions options;
        options.arguments = {"--check"};
        options.asUser = c.asNobody ? static_cast<long>(nobody) : -1;
        const RunResult checked = runFchron(bbs.dir.path(), options);
        EXPECT_EQ(checked.exitCode, 0);
        expectSays(checked, c.said);

        struct stat before {};
        stat(bulletinOf(bbs).c_str(), &before);
        options.arguments = {"-q"};
        const RunResult run = runFchron(bbs.dir.path(), options);
        struct stat after {};
        stat(bulletinOf(bbs).c_str(), &after);
        umount(bulletinOf(bbs).c_str());
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
    }
}

// Bytes of the files reach the terminal only in a safe form.
TEST(Check, ControlBytesAreShownSafely) {
    DemoBbs bbs("\x1b[2J\x1b]0;owned\a logged on at 19:42:10\r\n    Uploaded file: A.ZIP \r\n");
    writeFile(bbs.dir / "fchron.cfg",
              "Evil\x1b[5m BBS\tx\r\ntribbs\r\ntribbs\\bulletin\\u.bbs\r\n");
    const RunResult run = check(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardOutput.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.standardOutput.find('\a'), std::string::npos);
    expectSays(run, "  line 1, BBS name:      \"Evil^[[5m BBS^Ix\"\n");
    // The caller's control bytes never reach the bulletin: its line shows them as '?'.
    expectSays(run, "@X09?[2J?]0;owned?");
}

// A BBS inside a DOS emulator's drive folder, drive_c of a scratch folder, its
// fchron.cfg in drive_c/FCHRON naming the DOS side's paths, run without --drive: the
// hint names the folder that drive C: should be.
struct EmulatorTree {
    EmulatorTree() {
        makeDirectories(driveC() + "/TRIBBS/MWORK");
        makeDirectories(driveC() + "/TRIBBS/BULLETIN");
        makeDirectories(configFolder());
        writeFile(driveC() + "/TRIBBS/MWORK/CALLERS.LOG", testData("few.log"));
        writeFile(configFolder() + "/fchron.cfg",
                  "Test BBS\r\nC:\\TRIBBS\r\nC:\\TRIBBS\\BULLETIN\\UPLOAD.BBS\r\n");
    }
    std::string driveC() const { return root / "drive_c"; }
    std::string configFolder() const { return driveC() + "/FCHRON"; }
    TempDir root;
};

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(CheckHints, AnEmulatorsDriveFolderIsNamedWithTheDriveToGive) {
    if (exists("/tribbs") || exists("/TRIBBS")) {
        GTEST_SKIP() << "this host has a TriBBS folder at its root";
    }
    EmulatorTree tree;
    const auto before = snapshot(tree.root.path());
    const std::string hint = "  hint: C: is / here; " + tree.driveC() +
                             " holds TRIBBS: try --drive C=" + tree.driveC() + "\n";
    const RunResult run = check(tree.configFolder());
    EXPECT_EQ(run.exitCode, 1);
    expectSays(run, "caller log: C:\\TRIBBS\\MWORK\\CALLERS.LOG\n  not found: / has no TRIBBS\n" +
                        hint + "  a run stops here: ");
    // The bulletin misses the same part: the hint is not said again.
    EXPECT_EQ(occurrences(run.standardOutput, "hint:"), 1) << run.standardOutput;
    EXPECT_TRUE(run.standardOutput.ends_with("A run would end with \"Fatal Error\".\n"));

    // The same from anywhere else with -C; the quiet line has no hints.
    const RunResult elsewhere = check(tree.root.path(), {"-C", "drive_c/FCHRON"});
    EXPECT_EQ(elsewhere.standardOutput, run.standardOutput);
    const RunResult quiet = check(tree.root.path(), {"-qC", "drive_c/FCHRON"});
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_EQ(quiet.standardOutput, "");
    EXPECT_EQ(quiet.standardError.find("hint"), std::string::npos) << quiet.standardError;

    // What the hint says to do, done: the run would complete, and nothing is hinted.
    const RunResult followed = check(tree.configFolder(), {"--drive", "C=" + tree.driveC()});
    EXPECT_EQ(followed.exitCode, 0) << followed.standardOutput;
    EXPECT_EQ(followed.standardOutput.find("hint:"), std::string::npos);
    EXPECT_EQ(snapshot(tree.root.path()), before);
}

// Another letter is no drive until --drive makes it one; a letter that --drive gives
// is as the sysop meant it, and gets no hint.
TEST(CheckHints, OtherLettersAndGivenDrives) {
    EmulatorTree tree;
    writeFile(tree.configFolder() + "/fchron.cfg",
              "Test BBS\r\nD:\\TRIBBS\r\nD:\\TRIBBS\\BULLETIN\\UPLOAD.BBS\r\n");
    RunResult run = check(tree.configFolder());
    EXPECT_EQ(run.exitCode, 1);
    expectSays(run, "  hint: D: is no drive here; " + tree.driveC() +
                        " holds TRIBBS: try --drive D=" + tree.driveC() + "\n");
    run = check(tree.configFolder(), {"-d", "D=" + tree.configFolder()});
    EXPECT_EQ(run.exitCode, 1);
    expectSays(run, "  not found: " + tree.configFolder() + " has no TRIBBS\n");
    EXPECT_EQ(run.standardOutput.find("hint:"), std::string::npos) << run.standardOutput;
}

// The BBS name reaches callers' terminals as code page 437: UTF-8 and a byte-order
// mark show there as other characters, which the check shows. The outcome is the same.
TEST(CheckHints, ABbsNameInUtf8OrWithAByteOrderMark) {
    struct Case {
        std::string name;
        std::string hint;
    };
    const Case cases[] = {
        {"Caf\xC3\xA9 BBS",
         "  hint: line 1 holds UTF-8 characters, which callers' code page 437 terminals show "
         "as \"Caf├⌐ BBS\"\n"},
        {"\xEF\xBB\xBFTest BBS",
         "  hint: line 1 begins with a UTF-8 byte-order mark (EF BB BF), which callers' code "
         "page 437 terminals show as \"∩╗┐Test BBS\"\n"},
    };
    for (const Case& c : cases) {
        DemoBbs bbs(testData("few.log"), c.name);
        const RunResult run = check(bbs.dir.path());
        EXPECT_EQ(run.exitCode, 0);
        expectSays(run, "  line 3, bulletin:      \"tribbs\\bulletin\\upload.bbs\"\n" + c.hint +
                            "caller log: ");
    }
    DemoBbs plain(testData("few.log"), "Caf\x82 BBS");
    EXPECT_EQ(check(plain.dir.path()).standardOutput.find("hint:"), std::string::npos);
}

}  // namespace
}  // namespace e2e
