// Exclusions and the history on real files: the bulletin a run writes with them against
// the DOS program's bulletin of the log they stand for, and the faults of their files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

using Lines = std::vector<std::string>;

Lines linesOf(const std::string& log) {
    Lines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(log.substr(start, end - start));
    }
    return lines;
}

std::string logOf(const Lines& lines, std::size_t first = 0, std::size_t end = std::string::npos) {
    std::string log;
    for (std::size_t i = first; i < std::min(end, lines.size()); ++i) {
        log += lines[i] + "\r\n";
    }
    return log;
}

std::string exampleLog() {
    return readFile(std::string(FCHRON_EXAMPLES) + "/tribbs/mwork/callers.log");
}

// The example board's log with the sysop's and a test account's calls among its own: the
// sysop moves files in as uploads (a .TIC beside each), the test account tries the
// upload. Each call of theirs is a log-on line and what follows up to the next.
struct BoardLog {
    Lines all;
    Lines withoutThem;      // their calls left out
    Lines withoutTicFiles;  // every upload of a .TIC left out
};

BoardLog boardLog() {
    BoardLog board;
    int calls = 0;
    for (const std::string& line : linesOf(exampleLog())) {
        if (line.find(" logged on at ") != std::string::npos && ++calls % 4 == 0) {
            const Lines sysop{"Sysop Sam logged on at 23:0" + std::to_string(calls % 10) +
                                  ":00 on 12-0" + std::to_string(1 + calls % 9) +
                                  "-94 (node 0, local)",
                              "    Uploaded file: NODEDIFF." + std::to_string(calls) + ".TIC ",
                              "    Uploaded file: SYSKIT" + std::to_string(calls) + ".ZIP ",
                              "    Logged off at 23:10:00"};
            const Lines test{"Test Account logged on at 22:00:0" + std::to_string(calls % 10) +
                                 " on 12-01-94 (node 2, 2400 bps)",
                             "    Uploaded file: TEST" + std::to_string(calls) + ".ZIP ",
                             "    Logged off at 22:05:00"};
            for (const Lines* theirs : {&sysop, &test}) {
                if (theirs == &test && calls % 8 != 0) {
                    continue;
                }
                for (const std::string& their : *theirs) {
                    board.all.push_back(their);
                    if (their.find(".TIC") == std::string::npos) {
                        board.withoutTicFiles.push_back(their);
                    }
                }
            }
        }
        board.all.push_back(line);
        board.withoutThem.push_back(line);
        board.withoutTicFiles.push_back(line);
    }
    return board;
}

// The DOS program's bulletin of a log, and what its status screen showed.
RunResult plainRun(const std::string& log, std::string& bulletin) {
    DemoBbs bbs(log);
    RunResult run = runFchron(bbs.dir.path());
    bulletin = exists(bbs.bulletinPath()) ? readFile(bbs.bulletinPath()) : "";
    return run;
}

std::string plainBulletin(const std::string& log) {
    std::string bulletin;
    plainRun(log, bulletin);
    return bulletin;
}

RunResult runWith(const DemoBbs& bbs, std::vector<std::string> arguments) {
    return runFchron(bbs.dir.path(), std::move(arguments));
}

// The count the status screen shows last, as stream mode writes it.
std::string lastCount(const std::string& output) {
    const std::size_t at = output.rfind("Uploads found:");
    return at == std::string::npos ? "" : output.substr(at, output.find("\r\n", at) - at);
}

TEST(Exclusions, TheSysopAndATestAccountByNameInEveryLetterCase) {
    const BoardLog board = boardLog();
    const std::string expected = plainBulletin(logOf(board.withoutThem));
    std::string all;
    const RunResult plain = plainRun(logOf(board.all), all);
    ASSERT_NE(expected, all);
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"Sysop Sam", "Test Account"},
          std::vector<std::string>{"SYSOP SAM", "test account"},
          std::vector<std::string>{"  sYsOp sAm ", "TeSt AcCoUnT  "}}) {
        DemoBbs bbs(logOf(board.all));
        const RunResult run =
            runWith(bbs, {"--exclude-caller", names[0], "--exclude-caller=" + names[1]});
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(run.standardError, "");
        EXPECT_EQ(readFile(bbs.bulletinPath()), expected) << names[0];
        // The status screen still counts every upload line.
        EXPECT_EQ(lastCount(run.standardOutput), lastCount(plain.standardOutput));
        EXPECT_NE(run.standardOutput.find("Done!"), std::string::npos);
    }
}

TEST(Exclusions, TheSysopAndATestAccountFromAFileOfNames) {
    const BoardLog board = boardLog();
    const std::string expected = plainBulletin(logOf(board.withoutThem));
    for (const std::string& names :
         {std::string("Sysop Sam\nTest Account\n"),
          std::string("; who the bulletin leaves out\r\n\r\n  SYSOP SAM \r\n   \r\ntest account"),
          std::string(";Sysop Sam\nsysop sam\n\n\n;\nTEST ACCOUNT\r\n")}) {
        DemoBbs bbs(logOf(board.all));
        writeFile(bbs.dir / "hidden names", names);
        const RunResult run =
            runWith(bbs, {"-q", "--exclude-callers-from", bbs.dir / "hidden names"});
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(readFile(bbs.bulletinPath()), expected);
    }
}

TEST(Exclusions, FilesByPatternInEveryLetterCase) {
    const BoardLog board = boardLog();
    const std::string expected = plainBulletin(logOf(board.withoutTicFiles));
    for (const char* pattern : {"*.TIC", "*.tic", "NODEDIFF.*.T?C"}) {
        DemoBbs bbs(logOf(board.all));
        const RunResult run = runWith(bbs, {"-q", "--exclude-file", pattern});
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(readFile(bbs.bulletinPath()), expected) << pattern;
    }
}

// A file of names that cannot be read ends the run before anything is written.
TEST(Exclusions, AnUnreadableFileOfNamesWritesNothing) {
    for (const bool quiet : {true, false}) {
        DemoBbs bbs(exampleLog());
        writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", "the old bulletin\r\n");
        makeDirectories(bbs.dir / "a folder");
        for (const std::string& names : {bbs.dir / "no such file", bbs.dir / "a folder"}) {
            const auto before = snapshot(bbs.dir.path());
            std::vector<std::string> arguments{"--exclude-callers-from", names};
            if (quiet) {
                arguments.insert(arguments.begin(), "--quiet");
            }
            const RunResult run = runWith(bbs, arguments);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.standardOutput, "");
            EXPECT_EQ(run.standardError.substr(0, 48),
                      "fchron: cannot read the callers to leave out fro");
            EXPECT_NE(run.standardError.find(names), std::string::npos);
            EXPECT_EQ(snapshot(bbs.dir.path()), before);
        }
    }
}

// --- The history -----------------------------------------------------------------

// A BBS whose runs keep a history beside fchron.cfg.
struct HistoryBbs {
    explicit HistoryBbs(const std::string& log) : bbs(log) {}

    RunResult run(std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"--quiet", "--history", history()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runWith(bbs, arguments);
    }
    std::string history() const { return bbs.dir / "history.jsonl"; }
    std::string bulletin() const { return readFile(bbs.bulletinPath()); }
    void setLog(const std::string& log) const { writeFile(bbs.logPath(), log); }

    DemoBbs bbs;
};

TEST(History, AMissingHistoryIsTheFirstRunAndTheBulletinIsTheDosProgramsOwn) {
    const std::string log = exampleLog();
    HistoryBbs board(log);
    const RunResult run = board.run();
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(board.bulletin(), plainBulletin(log));
    EXPECT_EQ(readFile(board.history()).substr(0, 18), "{\"fchronHistory\":1");
    // The history's folder holds nothing else of the run's.
    EXPECT_EQ(entriesOf(board.bbs.dir.path()),
              (std::vector<std::string>{"fchron.cfg", "history.jsonl", "tribbs"}));
}

// A log that grows, and is then trimmed, purged, emptied or replaced: with the history the
// bulletin is always that of the whole log; without it, that of what is left.
TEST(History, GrownTrimmedPurgedAndEmptiedLogsListAsTheWholeLog) {
    const Lines lines = linesOf(exampleLog());
    const std::size_t half = lines.size() / 2;
    const std::string whole = logOf(lines);
    const std::string wholeBulletin = plainBulletin(whole);
    HistoryBbs board(logOf(lines, 0, half));
    ASSERT_EQ(board.run().exitCode, 0);
    EXPECT_EQ(board.bulletin(), plainBulletin(logOf(lines, 0, half)));
    board.setLog(whole);  // grown
    ASSERT_EQ(board.run().exitCode, 0);
    EXPECT_EQ(board.bulletin(), wholeBulletin);
    // Trimmed in the middle of a call: its first lines are uploads with no log-on line.
    std::size_t midCall = lines.size() - 1;
    while (lines[midCall].find("Uploaded file:") == std::string::npos ||
           lines[midCall - 1].find("Uploaded file:") == std::string::npos) {
        --midCall;
    }
    std::string logOnlyLines;
    for (const std::string& line : lines) {
        if (line.find(" logged on at ") != std::string::npos && logOnlyLines.size() < 200) {
            logOnlyLines += line + "\r\n";
        }
    }
    struct Left {
        const char* what;
        std::string log;
    };
    for (const Left& left :
         {Left{"trimmed mid-call", logOf(lines, midCall)},
          Left{"purged to its log-on lines", logOnlyLines}, Left{"emptied", ""}}) {
        SCOPED_TRACE(left.what);
        HistoryBbs again(whole);
        ASSERT_EQ(again.run().exitCode, 0);
        again.setLog(left.log);
        const RunResult run = again.run();
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(again.bulletin(), wholeBulletin);
        // And once more: the history the run wrote holds what the log lost.
        EXPECT_EQ(again.run().exitCode, 0);
        EXPECT_EQ(again.bulletin(), wholeBulletin);
        // Without the history, the DOS program's bulletin of what is left.
        if (!left.log.empty()) {
            DemoBbs without(left.log);
            EXPECT_EQ(runWith(without, {"-q"}).exitCode, 0);
            EXPECT_EQ(readFile(without.bulletinPath()), plainBulletin(left.log));
            EXPECT_NE(readFile(without.bulletinPath()), wholeBulletin);
        }
    }
    // Emptied without a history: the DOS program's failure.
    DemoBbs empty("");
    EXPECT_EQ(runWith(empty, {"-q"}).exitCode, 1);
}

// The log purged at every line (cut before it), then grown by new calls: the bulletin is
// that of the untrimmed log grown the same way.
TEST(History, ALogCutAtEveryLineListsAsTheUntrimmedLog) {
    const Lines lines = linesOf(exampleLog());
    const Lines later{"Carol King logged on at 08:00:00 on 12-19-94 (node 1, 14400 bps)",
                      "    Uploaded file: NEWFILE1.ZIP ", "    Logged off at 08:10:00"};
    const std::string grownBulletin = plainBulletin(logOf(lines) + logOf(later));
    HistoryBbs first(logOf(lines));
    ASSERT_EQ(first.run().exitCode, 0);
    const std::string history = readFile(first.history());
    for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
        SCOPED_TRACE(cut);
        HistoryBbs board(logOf(lines, cut) + logOf(later));
        writeFile(board.history(), history);
        const RunResult run = board.run();
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(board.bulletin(), grownBulletin);
    }
}

TEST(History, ANameExcludedLaterLeavesTheHistorysUploadsToo) {
    HistoryBbs board(exampleLog());
    ASSERT_EQ(board.run().exitCode, 0);
    ASSERT_NE(board.bulletin().find("Ed Norton"), std::string::npos);
    board.setLog("");
    EXPECT_EQ(board.run({"--exclude-caller", "ED NORTON"}).exitCode, 0);
    EXPECT_EQ(board.bulletin().find("Ed Norton"), std::string::npos);
    EXPECT_NE(board.bulletin().find("Marty McFly"), std::string::npos);
}

// What is not the program's own history ends the run before anything is written: a
// history cut at any byte, malformed, of a newer version.
TEST(History, ACutOrMalformedHistoryIsRefusedAndNothingIsWritten) {
    const std::string log =
        "Mike Jones logged on at 19:42:10 on 12-01-26 (node 1)\r\n"
        "    Uploaded file: QMODEM45.ZIP \r\n"
        "Sally Rider logged on at 20:03:55 on 12-01-26 (node 1)\r\n"
        "    Uploaded file: SPACEWAR.ARJ \r\n";
    HistoryBbs board(log);
    ASSERT_EQ(board.run().exitCode, 0);
    const std::string whole = readFile(board.history());
    board.setLog(log +
                 "Ann logged on at 21:00:00 on 12-01-26 (node 1)\r\n"
                 "    Uploaded file: NEW.ZIP \r\n");
    std::vector<std::string> histories;
    for (std::size_t size = 0; size < whole.size(); ++size) {
        histories.push_back(whole.substr(0, size));
    }
    histories.push_back("{\"fchronHistory\":2}\n{\"end\":0}\n");
    histories.push_back("not json at all\n");
    histories.push_back(whole + "{\"end\":2}\n");
    for (const std::string& history : histories) {
        SCOPED_TRACE(history.size());
        writeFile(board.history(), history);
        const auto before = snapshot(board.bbs.dir.path());
        const RunResult run = board.run();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardError.rfind(
                      "fchron: '" + board.history() + "' is no history of fchron's: line ", 0),
                  0u)
            << run.standardError;
        EXPECT_EQ(snapshot(board.bbs.dir.path()), before);
        if (HasFailure()) {
            return;
        }
    }
    writeFile(board.history(), "{\"fchronHistory\":7}\n{\"end\":0}\n");
    EXPECT_NE(board.run().standardError.find("written by a newer fchron (history version 7;"),
              std::string::npos);
}

TEST(History, AnUnwritableHistoryIsAFailureThatKeepsTheOldOne) {
    HistoryBbs board(exampleLog());
    makeDirectories(board.bbs.dir / "history.jsonl");  // a folder where the file should be
    const RunResult run = board.run();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError.rfind("fchron: cannot read the history '", 0), 0u)
        << run.standardError;
    const RunResult missingFolder =
        runWith(board.bbs, {"-q", "--history", board.bbs.dir / "no folder/history.jsonl"});
    EXPECT_EQ(missingFolder.exitCode, 1);
    EXPECT_EQ(missingFolder.standardError.rfind("fchron: cannot write the history '", 0), 0u)
        << missingFolder.standardError;
    EXPECT_FALSE(exists(board.bbs.dir / "no folder"));
    // --check foresees it.
    const RunResult check =
        runWith(board.bbs, {"--check", "--history", board.bbs.dir / "no folder/history.jsonl"});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.standardOutput.find(
                  "  after the bulletin, a run cannot replace the history: No such file or "
                  "directory\n"),
              std::string::npos)
        << check.standardOutput;
    EXPECT_TRUE(check.standardOutput.ends_with(
        "Then it would end with status 1: the history cannot be written.\n"));
}

// A full disk: where the bulletin does not fit, the old bulletin and the old history stay;
// where the history does not fit, the old history stays, whole, beside the new bulletin.
TEST(History, AFullDiskLeavesTheOldHistoryAndBulletin) {
    const std::string longName(3000, 'N');
    const std::string log = exampleLog();
    const std::string longLog = log + longName + " logged on at 23:59:00 on 12-19-94\r\n" +
                                "    Uploaded file: " + std::string(3000, 'F') + " \r\n";
    HistoryBbs board(log);
    ASSERT_EQ(board.run().exitCode, 0);
    const std::string oldHistory = readFile(board.history());
    const std::string oldBulletin = board.bulletin();
    board.setLog(longLog);
    RunOptions options;
    options.arguments = {"--quiet", "--history", board.history()};
    options.fileSizeLimit = 700;  // the bulletin does not fit
    RunResult run = runFchron(board.bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(board.bulletin(), oldBulletin);
    EXPECT_EQ(readFile(board.history()), oldHistory);
    options.fileSizeLimit = 4000;  // the bulletin fits, the history with its long texts not
    run = runFchron(board.bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find("fchron: cannot write the history"), std::string::npos)
        << run.standardError;
    EXPECT_EQ(readFile(board.history()), oldHistory);
    EXPECT_EQ(board.bulletin(), plainBulletin(longLog));
    EXPECT_EQ(entriesOf(board.bbs.dir.path()),
              (std::vector<std::string>{"fchron.cfg", "history.jsonl", "tribbs"}));
}

// --check says what the history holds and what a run would list, and writes nothing.
TEST(History, CheckPredictsTheListingAndWritesNothing) {
    HistoryBbs board(exampleLog());
    ASSERT_EQ(board.run().exitCode, 0);
    const std::string wholeBulletin = board.bulletin();
    board.setLog("");
    const auto before = snapshot(board.bbs.dir.path());
    const RunResult check =
        runWith(board.bbs, {"--check", "--history", board.history(), "--exclude-caller", "Nobody"});
    EXPECT_EQ(check.exitCode, 0) << check.standardError;
    EXPECT_EQ(snapshot(board.bbs.dir.path()), before);
    const std::string& report = check.standardOutput;
    // The name as it is compared.
    EXPECT_NE(report.find("  left out, the uploads of 1 caller: \"nobody\"\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("history: '" + board.history() + "': 12 uploads remembered"),
              std::string::npos);
    EXPECT_NE(report.find("  a run lists 12 uploads, 12 of them from the history"),
              std::string::npos)
        << report;
    // Its lines are the bulletin's entries, newest first.
    const std::size_t listed = report.find("as the bulletin's lines:\n");
    ASSERT_NE(listed, std::string::npos);
    const std::size_t firstEntry = wholeBulletin.find("     @X0F");
    const std::string newest =
        wholeBulletin.substr(firstEntry, wholeBulletin.find("\r\n", firstEntry) - firstEntry);
    EXPECT_EQ(report.substr(listed + 25, newest.size() + 6), "    \"" + newest + "\"");
    EXPECT_NE(report.find("A run would complete with \"Done!\"."), std::string::npos);
    // The run then does as --check said.
    EXPECT_EQ(board.run().exitCode, 0);
    EXPECT_EQ(board.bulletin(), wholeBulletin);
}

}  // namespace
}  // namespace e2e
