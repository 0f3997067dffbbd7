// --check on real files: what a run would do, said for a person, with every file left
// exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "e2e_support.h"

namespace e2e {
namespace {

RunResult check(const std::string& folder, std::vector<std::string> more = {}) {
    more.insert(more.begin(), "--check");
    return runFchron(folder, std::move(more));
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
    expectSays(run, "(1 line found, 3 needed; its lines end with LF alone, and CR LF is needed)\n");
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
    if (geteuid() == 0) {
        GTEST_SKIP() << "root makes files in any folder";
    }
    DemoBbs bbs(oneUpload);
    chmod((bbs.dir / "tribbs/bulletin").c_str(), 0555);
    RunResult run = check(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 1);
    expectSays(run, "  its folder takes no new file\n");
    chmod((bbs.dir / "tribbs/bulletin").c_str(), 0755);
    writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", "old\r\n");
    chmod((bbs.dir / "tribbs/bulletin").c_str(), 0555);
    run = check(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    expectSays(run, "  its folder takes no new file: the bulletin is written over it in place\n");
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

}  // namespace
}  // namespace e2e
