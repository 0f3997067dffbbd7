/*
 * Runs checkSetup against an in-memory file system and compares the report text, the trap and the
 * failure with what a run would meet. The fixture starts with a setup that works, and each test
 * swaps in a config, a log or a bulletin target to bring out one outcome. The check() helper joins
 * the report lines into one string, which expectSays then searches, so check() has to come first.
 * Neither drive hints nor record checks are asked for, as both optional arguments stay null.
 */
#include "check/setup_check.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host_examples.h"
#include "platform/testing/fake_file_system.h"

namespace fchron {
namespace {

const char* const configName = "C:\\DATA\\FCHRON.CFG";
const char* const logName = "C:\\TRIBBS\\MWORK\\CALLERS.LOG";
// The three lines are the BBS name, the TriBBS folder and the bulletin, each ended by CR LF.
const std::string goodConfig = "Test BBS\r\nC:\\TRIBBS\r\nC:\\TRIBBS\\UPLOAD.BBS\r\n";
const std::string goodLog =
    "Mike Jones logged on at 19:42:10 on 11-30-94\r\n"
    "    Uploaded file: GAME.ZIP \r\n"
    "Ann Lee logged on at 20:01:00 on 11-30-94\r\n"
    "    Uploaded file: TOOL.ZIP \r\n";

class SetupCheckTest : public testing::Test {
  protected:
    SetupCheckTest() {
        files.addFile(configName, goodConfig);
        files.addFile(logName, goodLog);
    }

    // Appends to the report and does not clear it, so a test that checks twice must clear it in
    // between, or text from the first check could satisfy a later expectation.
    CheckResult check() {
        CheckResult result = checkSetup(files);
        for (const std::string& line : result.lines) {
            report += line + "\n";
        }
        // Only ever read from.
        EXPECT_EQ(files.requestCount(FakeFileSystem::Op::OpenForWriting), 0u);
        EXPECT_EQ(files.requestCount(FakeFileSystem::Op::Create), 0u);
        EXPECT_EQ(files.requestCount(FakeFileSystem::Op::Write), 0u);
        // Counts handles still open after the check, so a path that stops early at a failure must
        // close its files too.
        EXPECT_EQ(files.openHandleCount(), 0u);
        return result;
    }

    // A miss does not end the test, and the whole report is printed with it.
    void expectSays(const std::string& text) {
        EXPECT_NE(report.find(text), std::string::npos) << "missing: " << text << "\n" << report;
    }

    FakeFileSystem files;
    std::string report;
};

TEST_F(SetupCheckTest, GoodSetupSaysWhatARunWouldDo) {
    const CheckResult result = check();
    EXPECT_FALSE(result.trap);
    expectSays("  host file: C:\\DATA\\FCHRON.CFG, " + std::to_string(goodConfig.size()) +
               " bytes, lines end with CR LF\n");
    expectSays("  line 1, BBS name:      \"Test BBS\"\n");
    expectSays("  line 2, TriBBS folder: \"C:\\TRIBBS\"\n");
    expectSays("caller log: C:\\TRIBBS\\MWORK\\CALLERS.LOG\n");
    expectSays("  a run finds 2 log-on lines and 2 upload lines in 4 lines\n");
    // The match ends at the name, leaving the rest of the bulletin line open. TOOL.ZIP is the last
    // upload in the log, hence the newest.
    expectSays("  the newest upload, as its bulletin line: \"     @X0FTOOL.ZIP");
    expectSays(
        "bulletin: C:\\TRIBBS\\UPLOAD.BBS\n  a file to be created: C:\\TRIBBS\\UPLOAD.BBS\n");
    EXPECT_EQ(result.lines.back(), "A run would complete with \"Done!\".");
}

TEST_F(SetupCheckTest, EachStepThatWouldFailNamesItsTrap) {
    struct Case {
        const char* name;
        std::string config;  // empty: no fchron.cfg
        RunPhase trap;
        std::string said;
    };
    const Case cases[] = {
        {"no config", "", RunPhase::ConfigOpen,
         "  a run stops here: cannot open C:\\DATA\\FCHRON.CFG (C:\\DATA has no FCHRON.CFG): File "
         "not found\n"},
        {"line feeds", "Test BBS\nC:\\TRIBBS\nx\n", RunPhase::ConfigRead,
         "  line 1, BBS name:      \"Test BBS^JC:\\TRIBBS^Jx^J\"\n"
         "  line 2, TriBBS folder: missing\n"
         "  line 3, bulletin:      missing\n"
         "  a run stops here: cannot read C:\\DATA\\FCHRON.CFG (C:\\DATA\\FCHRON.CFG): Input past "
         "end of file (1 line found, 3 needed; its lines end with LF alone, and CR LF is "
         "needed: " +
             std::string(hostExamples().lineEndFix) + ")\n"},
        {"trailing space", "Test BBS\r\nC:\\TRIBBS \r\nx\r\n", RunPhase::Main,
         "  line 2, TriBBS folder: \"C:\\TRIBBS \" (ends in 1 space)\n"
         "  line 3, bulletin:      \"x\"\n"
         "caller log: C:\\TRIBBS \\MWORK\\CALLERS.LOG\n"
         "  not found: C: has no \"TRIBBS \" (ends in 1 space); nearly: \"TRIBBS\"\n"},
        {"missing folder", "Test BBS\r\nC:\\TRIBBS\r\nC:\\NOWHERE\\UP.BBS\r\n", RunPhase::Main,
         "  not found: C: has no NOWHERE\n  a run stops here: cannot write C:\\NOWHERE\\UP.BBS (C: "
         "has no NOWHERE): Path not found\n"},
        {"over the log", "Test BBS\r\nC:\\TRIBBS\r\nC:\\TRIBBS\\MWORK\\CALLERS.LOG\r\n",
         RunPhase::Main, "  warning: this is the caller log itself"},
        {"over itself", "Test BBS\r\nC:\\TRIBBS\r\nfchron.cfg\r\n", RunPhase::Main,
         "  warning: this is fchron.cfg itself"},
        {"bad name", "Test BBS\r\nC:\\TRIBBS\r\na.b.c\r\n", RunPhase::Main,
         "bulletin: \"a.b.c\"\n  a run stops here: cannot write a.b.c: Bad file name\n"},
        {"empty bulletin line", "Test BBS\r\nC:\\TRIBBS\r\n\r\n", RunPhase::Main,
         "bulletin: \"\"\n  a run stops here: Bad file name or number\n"},
        {"pipe", "Test BBS\r\nC:\\TRIBBS\r\nPIPE:\r\n", RunPhase::Main,
         "  a run stops here: cannot write PIPE:: Device unavailable\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file system drops the fixture's config, without which the "no config" case would
        // find one, and starts the request counts again.
        files = FakeFileSystem();
        report.clear();
        // The log stays good in each case, so the failure comes from the config's contents or
        // absence.
        files.addFile(logName, goodLog);
        if (!c.config.empty()) {
            files.addFile(configName, c.config);
        }
        const CheckResult result = check();
        EXPECT_EQ(result.trap, c.trap);
        expectSays(c.said);
        EXPECT_EQ(result.lines.back(),
                  "A run would end with \"" + std::string(phaseMessage(c.trap)) + "\".");
    }
}

TEST_F(SetupCheckTest, ScanFailuresNameTheLine) {
    files.addFile(logName, "Mike Jones logged on at 19:42:10\r\nlogged on\r\n");
    const CheckResult result = check();
    EXPECT_EQ(result.trap, RunPhase::Main);
    expectSays("  the scan stops at line 2\n");
    expectSays(
        "  a run stops here: while reading C:\\TRIBBS\\MWORK\\CALLERS.LOG "
        "(C:\\TRIBBS\\MWORK\\CALLERS.LOG): Illegal function call\n");
    files.addFile(logName, "");
    report.clear();
    EXPECT_EQ(check().trap, RunPhase::Main);
    expectSays("  the scan stops at line 1\n");
    expectSays("Input past end of file\n");
}

// The bulletin's place is looked at even where the caller log already stops a run.
TEST_F(SetupCheckTest, EveryStepIsLookedAtButTheFirstFailureIsTheOutcome) {
    // Leaves out the log and its folder, so the log and the bulletin both fail with "Path not
    // found".
    files = FakeFileSystem();
    files.addFile(configName, "Test BBS\r\nC:\\TRIBBS\r\nC:\\NOWHERE\\UPLOAD.BBS\r\n");
    const CheckResult result = check();
    EXPECT_EQ(result.trap, RunPhase::Main);
    // Ends the test here if there is no failure, because the next lines dereference it.
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->number(), failure::PathNotFound);
    // The number alone could belong to either failure; the file name proves that the log's came
    // first.
    EXPECT_EQ(result.failure->cause()->fileName, logName);
    expectSays(
        "bulletin: C:\\NOWHERE\\UPLOAD.BBS\n  not found: C: has no NOWHERE\n"
        "  a run would fail here too: cannot write C:\\NOWHERE\\UPLOAD.BBS (C: has no "
        "NOWHERE): Path not found\n"
        "A run would end with \"Fatal Error\".\n");
}

TEST_F(SetupCheckTest, BulletinKindsAndFolders) {
    files.addFile("C:\\TRIBBS\\UPLOAD.BBS", "old");
    EXPECT_FALSE(check().trap);
    expectSays("  an existing file, C:\\TRIBBS\\UPLOAD.BBS, 3 bytes\n");
    expectSays("  its folder takes a new file: the new bulletin replaces it whole\n");
    // The file keeps its contents and place, so the refusal comes from the read-only mark alone.
    files.setReadOnly("C:\\TRIBBS\\UPLOAD.BBS");
    report.clear();
    EXPECT_EQ(check().trap, RunPhase::Main);
    expectSays("  it may not be written: " + std::string(hostExamples().refusalWord) +
               ": C:\\TRIBBS\\UPLOAD.BBS cannot be written\n");
    // The lower-case name is quoted as written but reported as the device CONS:, and the read-only
    // file no longer matters.
    files.addFile(configName, "Test BBS\r\nC:\\TRIBBS\r\ncons:\r\n");
    report.clear();
    EXPECT_FALSE(check().trap);
    expectSays("bulletin: \"cons:\"\n  the device CONS:, written directly\n");
}

}  // namespace
}  // namespace fchron
