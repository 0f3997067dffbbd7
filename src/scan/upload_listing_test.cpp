#include "scan/upload_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/log_scanner.h"

namespace fchron {
namespace {

using Lines = std::vector<ByteString>;

std::vector<ByteString> slotsOf(const UploadWindow& window) {
    std::vector<ByteString> slots;
    for (int number = 1; number <= UploadWindow::slotCount; ++number) {
        slots.push_back(window.slot(number));
    }
    return slots;
}

// A log's scan with records asked for, and the run's listing with a history.
struct Listed {
    std::vector<ByteString> windowOfScan;
    UploadListing listing;
    UploadHistory remembered;
    std::vector<ByteString> bulletin;  // the window of the listing
};

Listed listed(const Lines& lines, const UploadHistory& history,
              const UploadExclusions& exclusions = {}, std::int64_t now = 1000) {
    ScanState state;
    RecordCollector records(12, exclusions);
    state.records = &records;
    for (const ByteString& line : lines) {
        scanLine(line, state);
    }
    Listed result;
    result.windowOfScan = slotsOf(state.window);
    ListedUploads uploads = listUploads(records, state.uploadCount, history, now);
    result.listing = std::move(uploads.listing);
    result.remembered = std::move(uploads.remembered);
    result.bulletin = slotsOf(windowOfListing(result.listing));
    return result;
}

ByteString logOn(const ByteString& caller, const ByteString& time, const ByteString& date) {
    return caller + " logged on at " + time + " on " + date + " (node 1, 14400 bps)";
}

ByteString upload(const ByteString& file) {
    return "    Uploaded file: " + file + " ";
}

// A board's log: calls of several uploads, calls of none, the same file uploaded by
// several callers and twice by one, a sysop and a test account, calls at the same time
// on other days, a file name longer than its field, an upload before the first log-on.
Lines boardLog() {
    Lines log{"------ 11-27-94 ------", upload("ORPHAN.ZIP")};
    const char* callers[] = {"Mike Jones", "Sysop",      "Sally Rider", "Test Account",
                             "Bob Baker",  "Linda Hall", "Mike Jones",  "SYSOP"};
    const char* files[] = {"FILES.BBS",  "QMODEM45.ZIP", "FILES.BBS",  "A_VERY_LONG_ARCHIVE.ZIP",
                           "TETRIS.ZIP", "NODEDIFF.TIC", "DOOM1_9.ZIP"};
    int file = 0;
    for (int call = 0; call < 24; ++call) {
        const ByteString date = call < 12 ? "11-28-94" : "11-29-94";
        ByteString time = std::to_string(10 + call % 10);
        time += ":00:00";
        log.push_back(logOn(callers[call % 8], time, date));
        log.push_back("    Read messages in conference 1");
        for (int n = 0; n < call % 4; ++n) {
            log.push_back(upload(files[file++ % 7]));
            if (n == 1) {
                log.push_back("    Downloaded file: TELIX322.ZIP ");
            }
        }
        ByteString loggedOff = "    Logged off at ";
        loggedOff += std::to_string(20 + call % 4);
        loggedOff += ":00:00";
        log.push_back(loggedOff);
    }
    return log;
}

Lines fromLine(const Lines& log, std::size_t first) {
    return Lines(log.begin() + static_cast<std::ptrdiff_t>(first), log.end());
}

Lines joined(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Lines laterCalls{logOn("Carol King", "08:00:00", "11-30-94"),
                       upload("NEW1.ZIP"),
                       upload("FILES.BBS"),
                       "    Logged off at 08:10:00",
                       logOn("Sysop", "09:00:00", "11-30-94"),
                       upload("NEW2.ZIP")};

UploadExclusions sysopAndTestAccount() {
    UploadExclusions exclusions;
    exclusions.excludeCaller("sysop");
    exclusions.excludeCaller("TEST account");
    exclusions.excludeFile("*.tic");
    return exclusions;
}

// Without exclusions and history, the listing's bulletin is the scan's own window.
TEST(UploadListingTest, WithoutHistoryTheListingIsTheScansWindow) {
    const Listed first = listed(boardLog(), {});
    EXPECT_EQ(first.bulletin, first.windowOfScan);
    EXPECT_EQ(first.listing.newestFirst.size(), 12u);
}

// The log cut before every one of its lines (a purge at every line), with and without
// the calls that came after the history was written, with and without exclusions: the
// bulletin is always that of the untrimmed log, and no upload is listed twice.
TEST(UploadListingTest, LogCutAtEveryLineListsAsTheUntrimmedLog) {
    const Lines log = boardLog();
    for (const UploadExclusions& exclusions : {UploadExclusions(), sysopAndTestAccount()}) {
        const Listed untrimmed = listed(log, {}, exclusions);
        const UploadHistory& history = untrimmed.remembered;
        const Listed grownUntrimmed = listed(joined(log, laterCalls), {}, exclusions);
        for (std::size_t cut = 0; cut <= log.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "log from line " << cut << ", "
                                            << exclusions.callers().size() << " callers excluded");
            const Listed trimmed = listed(fromLine(log, cut), history, exclusions);
            EXPECT_EQ(trimmed.bulletin, untrimmed.bulletin);
            EXPECT_EQ(trimmed.listing.newestFirst.size(), untrimmed.listing.newestFirst.size());
            const Listed grown =
                listed(joined(fromLine(log, cut), laterCalls), history, exclusions);
            EXPECT_EQ(grown.bulletin, grownUntrimmed.bulletin);
        }
    }
}

// A log that merely grew gives the same bulletin with the history as without.
TEST(UploadListingTest, GrownLogListsAsWithoutHistory) {
    const Lines log = boardLog();
    for (const UploadExclusions& exclusions : {UploadExclusions(), sysopAndTestAccount()}) {
        for (std::size_t end = 0; end <= log.size(); ++end) {
            SCOPED_TRACE(end);
            const Lines before(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(end));
            const UploadHistory history = listed(before, {}, exclusions).remembered;
            EXPECT_EQ(listed(log, history, exclusions).bulletin,
                      listed(log, {}, exclusions).bulletin);
        }
    }
}

// A purged log: the log's own uploads first, then the history's, newest first.
TEST(UploadListingTest, PurgedLogListsTheHistoryAfterItsOwn) {
    const Listed old = listed(boardLog(), {});
    const UploadHistory& history = old.remembered;
    EXPECT_EQ(listed({}, history).bulletin, old.bulletin);
    EXPECT_EQ(listed({logOn("Ann", "01:00:00", "12-01-94"), "    Logged off"}, history).bulletin,
              old.bulletin);
    ScanState state;
    RecordCollector records(12, {});
    state.records = &records;
    for (const ByteString& line : {logOn("Ann", "01:00:00", "12-01-94"), upload("ANN.ZIP")}) {
        scanLine(line, state);
    }
    EXPECT_EQ(listUploads(records, 1, history, 0).fromHistory, 11u);
    const Listed newer = listed({logOn("Ann", "01:00:00", "12-01-94"), upload("ANN.ZIP")}, history);
    ASSERT_EQ(newer.listing.newestFirst.size(), 12u);
    EXPECT_EQ(newer.listing.newestFirst[0].file, "ANN.ZIP");
    for (std::size_t i = 1; i < 12; ++i) {
        EXPECT_TRUE(sameUpload(newer.listing.newestFirst[i], history.newestFirst[i - 1])) << i;
    }
}

// A log trimmed in the middle of a call: its first uploads have no caller, and take the
// caller, time and date of the history's records of them.
TEST(UploadListingTest, UploadsOfACallCutInTwoTakeTheirCallerFromTheHistory) {
    const Lines log{logOn("Ann", "01:00:00", "12-01-94"),
                    upload("A.ZIP"),
                    logOn("Bob", "02:00:00", "12-01-94"),
                    upload("FILES.BBS"),
                    upload("B1.ZIP"),
                    upload("B2.ZIP"),
                    logOn("Ann", "03:00:00", "12-02-94"),
                    upload("FILES.BBS")};
    const UploadHistory history = listed(log, {}).remembered;
    const Listed trimmed = listed(fromLine(log, 4), history);
    ASSERT_EQ(trimmed.listing.newestFirst.size(), 5u);
    const UploadRecord& b1 = trimmed.listing.newestFirst[2];
    EXPECT_EQ(b1.file, "B1.ZIP");
    EXPECT_EQ(b1.caller, "Bob");
    EXPECT_EQ(b1.time, "02:00:00");
    EXPECT_EQ(b1.date, (CallDate{1994, 12, 1}));
    EXPECT_EQ(trimmed.listing.newestFirst[3].file, "FILES.BBS");
    EXPECT_EQ(trimmed.listing.newestFirst[4].file, "A.ZIP");
}

// The log trimmed in the last call the history holds, which went on with more uploads
// after the history was written: the later uploads are that call's too. (A cut past the
// history's end loses uploads no run has seen.)
TEST(UploadListingTest, CallGoingOnAfterTheHistoryKeepsItsCaller) {
    const Lines before{logOn("Ann", "01:00:00", "12-01-94"), upload("A.ZIP"),
                       logOn("Bob", "02:00:00", "12-01-94"), upload("B1.ZIP"), upload("X.TIC")};
    const Lines after = joined(before, {upload("B2.ZIP"), upload("B3.ZIP")});
    UploadExclusions tics;
    tics.excludeFile("*.TIC");
    for (const UploadExclusions& exclusions : {UploadExclusions(), tics}) {
        const UploadHistory history = listed(before, {}, exclusions).remembered;
        const Listed untrimmed = listed(after, {}, exclusions);
        for (std::size_t cut = 0; cut <= before.size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(listed(fromLine(after, cut), history, exclusions).bulletin,
                      untrimmed.bulletin);
        }
    }
}

// A name excluded later disappears from what the history brings too.
TEST(UploadListingTest, ExclusionsApplyToTheHistory) {
    const UploadHistory history = listed(boardLog(), {}).remembered;
    const Listed purged = listed({}, history, sysopAndTestAccount());
    ASSERT_FALSE(purged.listing.newestFirst.empty());
    for (const UploadRecord& record : purged.listing.newestFirst) {
        EXPECT_FALSE(sysopAndTestAccount().excludes(record)) << record.file;
    }
    EXPECT_LT(purged.listing.newestFirst.size(), history.newestFirst.size());
}

// An upload is first listed once: the history keeps when, from run to run.
TEST(UploadListingTest, FirstListingIsKeptFromRunToRun) {
    const Lines log = boardLog();
    const UploadHistory history = listed(log, {}, {}, 1000).remembered;
    const Listed later = listed(joined(log, laterCalls), history, {}, 2000);
    ASSERT_EQ(later.listing.newestFirst.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        const UploadRecord& record = later.listing.newestFirst[i];
        EXPECT_EQ(record.firstSeen, i < 3 ? 2000 : 1000) << record.file;
    }
}

}  // namespace
}  // namespace fchron
