/*
 * Checks the date parser on single lines, then drives the collector through small logs and
 * compares what it kept. The collector tests use a keep of 3 or 2, so that a few uploads are
 * enough to push records out. One covers which records stay when a caller is excluded; the other
 * covers records whose call has left the ring of calls.
 */
#include "scan/record_collector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fchron {
namespace {

struct DateCase {
    std::string line;
    std::optional<CallDate> date;
};

TEST(RecordCollectorTest, DateOfCallIsReadAfterTheTime) {
    // The years 80 and 79 stand on either side of the century window. The lines with no date each
    // break one part of the form: a missing or short date, a year of 1, 3 or 5 digits, a month or
    // day out of range, or other separators.
    const std::vector<DateCase> cases{
        {"Mike logged on at 09:15:41 on 11-28-94 (node 2, 14400 bps)", CallDate{1994, 11, 28}},
        {"Mike logged on at 09:15:41 on 11-28-80", CallDate{1980, 11, 28}},
        {"Mike logged on at 09:15:41 on 01-02-79", CallDate{2079, 1, 2}},
        {"Mike logged on at 09:15:41 on 12-01-26 (node 1)", CallDate{2026, 12, 1}},
        {"Mike logged on at 09:15:41 on 03-14-00", CallDate{2000, 3, 14}},
        {"Mike logged on at 09:15:41 on 11-28-1994 (node 2)", CallDate{1994, 11, 28}},
        {"Mike logged on at 09:15:41 on 11-28-2031", CallDate{2031, 11, 28}},
        {"Mike logged on at 09:15:41", std::nullopt},
        {"Mike logged on at 09:15:41 ", std::nullopt},
        {"Mike logged on at 09:15:41 on ", std::nullopt},
        {"Mike logged on at 09:15:41 on 11-28", std::nullopt},
        {"Mike logged on at 09:15:41 on 11-28-9", std::nullopt},
        {"Mike logged on at 09:15:41 on 11-28-994", std::nullopt},
        {"Mike logged on at 09:15:41 on 11-28-19945", std::nullopt},
        {"Mike logged on at 09:15:41 on 13-28-94", std::nullopt},
        {"Mike logged on at 09:15:41 on 00-28-94", std::nullopt},
        {"Mike logged on at 09:15:41 on 11-32-94", std::nullopt},
        {"Mike logged on at 09:15:41 on 11/28/94", std::nullopt},
        {"Mike logged on at 9:15:41 on 11-28-94", std::nullopt},  // the time is 8 bytes
        {"Mike logged on at 09:15:41 at 11-28-94", std::nullopt},
        {"Mike logged on 11-28-94", std::nullopt},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(dateOfCall(c.line), c.date) << c.line;
    }
}

// Takes any range of NumberedRecord and copies the file texts out, so the result does not depend
// on the vector newest() returns by value.
std::vector<ByteString> filesOf(const auto& numbered) {
    std::vector<ByteString> files;
    for (const NumberedRecord& n : numbered) {
        files.push_back(n.record.file);
    }
    return files;
}

// However long the log, the collector holds the oldest and the newest records, and the
// oldest and the newest of those no exclusion keeps out, numbered in the log's order.
TEST(RecordCollectorTest, KeepsTheOldestAndNewestOfTheRecordsNotExcluded) {
    UploadExclusions exclusions;
    exclusions.excludeCaller("sysop");
    // A keep of 3 gives the ring room for 5 calls. The three calls below fit, so the texts are
    // still read from the ring.
    RecordCollector records(3, exclusions);
    records.addUpload("EARLY");
    // The name and time are separate literals and not parts of the line, so note takes the path
    // that joins the three texts.
    records.noteCall("Sysop", "01:00:00", "Sysop logged on at 01:00:00 on 01-01-95");
    records.addUpload("S1");
    records.noteCall("Ann", "02:00:00", "Ann logged on at 02:00:00 on 01-01-95");
    for (const char* file : {"A1", "A2", "A3", "A4", "A5", "A6"}) {
        records.addUpload(file);
    }
    // This line has no date, and its caller is excluded: S2 belongs to the newest records but not
    // to the newest listed ones.
    records.noteCall("sysop", "03:00:00", "sysop logged on at 03:00:00");
    records.addUpload("S2");
    EXPECT_EQ(filesOf(records.oldest()), (std::vector<ByteString>{"EARLY", "S1", "A1"}));
    EXPECT_EQ(filesOf(records.oldestListed()), (std::vector<ByteString>{"EARLY", "A1", "A2"}));
    EXPECT_EQ(filesOf(records.newest()), (std::vector<ByteString>{"A5", "A6", "S2"}));
    EXPECT_EQ(filesOf(records.newestListed()), (std::vector<ByteString>{"A4", "A5", "A6"}));
    // EARLY is 0, S1 is 1 and A1 to A6 are 2 to 7, so S2 is 8. The excluded S1 still counts.
    EXPECT_EQ(records.newest().back().number, 8);
    EXPECT_EQ(records.newestListed().back().number, 7);
    EXPECT_EQ(records.newestListed().back().record.caller, "Ann");
    EXPECT_EQ(records.newestListed().back().record.date, (CallDate{1995, 1, 1}));
    EXPECT_FALSE(records.oldest().front().record.caller);
}

// The newest records keep their call's texts however many calls come after them, the
// ring of calls written over many times meanwhile.
TEST(RecordCollectorTest, RecordsKeepTheirCallThroughManyLaterCalls) {
    // A keep of 2 gives room for 4 calls. Ann is call 0, so the note for "Caller 3", call 4,
    // writes over her.
    RecordCollector records(2, UploadExclusions{});
    records.addUpload("EARLY");
    records.noteCall("Ann", "09:15:41", "Ann logged on at 09:15:41 on 11-28-94 (node 1)");
    records.addUpload("A1");
    records.addUpload("A2");
    for (int i = 0; i < 20; ++i) {
        const std::string name = "Caller " + std::to_string(i);
        const std::string line = name + " logged on at 10:00:00 on 12-01-1994";
        // " logged on at " is 14 bytes, so the time starts that far past the name. Both views lie
        // inside the line, which makes note store one copy of it. The string dies at the end of
        // each turn, so the ring has to own its text.
        records.noteCall(std::string_view(line).substr(0, name.size()),
                         std::string_view(line).substr(name.size() + 14, 8), line);
    }
    // By now the ring holds calls 17 to 20 only; Ann's texts come from the copies the two records
    // took.
    const std::vector<NumberedRecord> newest = records.newest();
    ASSERT_EQ(newest.size(), 2u);
    for (const NumberedRecord& numbered : newest) {
        EXPECT_EQ(numbered.record.caller, "Ann");
        EXPECT_EQ(numbered.record.time, "09:15:41");
        EXPECT_EQ(numbered.record.date, (CallDate{1994, 11, 28}));
    }
    EXPECT_EQ(filesOf(newest), (std::vector<ByteString>{"A1", "A2"}));
    // EARLY came before any call, and the later calls must not give it a caller.
    EXPECT_FALSE(records.oldest().front().record.caller);
    const std::optional<RecordedCall> last = records.lastCall();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->caller, "Caller 19");
    EXPECT_EQ(last->time, "10:00:00");
    EXPECT_EQ(last->date, (CallDate{1994, 12, 1}));
    // A later upload takes the latest call; the oldest of the two goes.
    records.addUpload("C19");
    EXPECT_EQ(filesOf(records.newest()), (std::vector<ByteString>{"A2", "C19"}));
    // C19 reuses the slot of A1, which had taken Ann's texts. Seeing "Caller 19" here shows that
    // the slot dropped them.
    EXPECT_EQ(records.newest().back().record.caller, "Caller 19");
    EXPECT_EQ(records.newest().front().record.caller, "Ann");
}

}  // namespace
}  // namespace fchron
