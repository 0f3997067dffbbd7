/*
 * Checks the calendar arithmetic, the zones and the shared text helpers with values worked out
 * beforehand. Calendar conversions are tested in both directions, and uploadMoment is led through
 * its fallbacks by taking away one piece of the record at a time. Most expectations use the test
 * context's zone or a fixed one; the host's zone is tested only against itself.
 */
#include "outputs/listing_text.h"

#include <gtest/gtest.h>

#include "outputs/outputs_test_support.h"

namespace fchron {
namespace {

TEST(CivilTime, DaysAndBackAcrossLeapYearsAndCenturies) {
    struct Case {
        int year, month, day;
        std::int64_t days;
    };
    // The cases include a day before 1970, the leap day of 2000 and March 2100, a century year
    // without one.
    for (const Case& c : {Case{1970, 1, 1, 0}, Case{1969, 12, 31, -1}, Case{1994, 11, 28, 9097},
                          Case{2000, 2, 29, 11016}, Case{2000, 3, 1, 11017},
                          Case{2100, 3, 1, 47541}, Case{1980, 1, 1, 3652}}) {
        EXPECT_EQ(daysFromCivil(c.year, c.month, c.day), c.days) << c.year;
        // 3723 seconds are 01:02:03, so hour, minute and second each have a value of their own to
        // get wrong.
        const CivilTime back = civilOfSeconds(c.days * 86400 + 3723);
        EXPECT_EQ(back.year, c.year);
        EXPECT_EQ(back.month, c.month);
        EXPECT_EQ(back.day, c.day);
        EXPECT_EQ(back.hour * 3600 + back.minute * 60 + back.second, 3723);
    }
}

TEST(CallTimes, OnlyAClockTimeIsATime) {
    UploadRecord upload;
    for (const char* time : {"09:15:41", "00:00:00", "23:59:59"}) {
        upload.time = time;
        EXPECT_EQ(callTimeText(upload), time);
    }
    // In turn: hour too large, minute too large, colons misplaced, no colons, no digits, too
    // short.
    for (const char* time : {"24:00:00", "09:60:00", "9:15:41 ", "09-15-41", "ab:cd:ef", "09:15"}) {
        upload.time = time;
        EXPECT_EQ(callTimeText(upload), std::nullopt) << time;
    }
    upload.time.reset();
    EXPECT_EQ(callTimeText(upload), std::nullopt);
}

TEST(CallTimes, DateAsIso) {
    UploadRecord upload;
    EXPECT_EQ(callDateText(upload), std::nullopt);
    // The one-digit month and day show the zero padding.
    upload.date = CallDate{1994, 1, 8};
    EXPECT_EQ(callDateText(upload), "1994-01-08");
}

TEST(UploadMoment, CallTimeInTheZoneElseFirstSeenElseTheRun) {
    const ListingContext context = testContext();
    // The first run is second 5, a value that cannot be mistaken for the call's time or the run's.
    UploadRecord upload{"A.ZIP", "Jo", "09:15:41", CallDate{1994, 11, 28}, 5};
    // 09:15:41 at UTC-05:00 is 14:15:41 UTC.
    EXPECT_EQ(uploadMoment(upload, context), 9097 * 86400 + 14 * 3600 + 15 * 60 + 41);
    // Eight characters long, so it passes the length check and is refused for its missing colons.
    upload.time = "garbage!";
    EXPECT_EQ(uploadMoment(upload, context), 5);
    upload.time = "09:15:41";
    // A good time without a date is not enough either.
    upload.date.reset();
    EXPECT_EQ(uploadMoment(upload, context), 5);
    upload.firstSeen.reset();
    EXPECT_EQ(uploadMoment(upload, context), context.generatedAt);
}

TEST(Rfc3339, WithTheZonesOffset) {
    ListingContext context = testContext();
    EXPECT_EQ(rfc3339(context.generatedAt, context), "2027-01-03T20:30:00-05:00");
    // Half an hour beyond five: 19800 seconds, to check the minutes of the offset.
    const FixedZone india(5 * 3600 + 1800);
    context.zone = &india;
    EXPECT_EQ(rfc3339(0, context), "1970-01-01T05:30:00+05:30");
    context.zone = nullptr;
    // Without a zone UTC applies: 951782400 is 11016 days of 86400 seconds, the leap day of 2000,
    // and the offset is written "+00:00".
    EXPECT_EQ(rfc3339(951782400, context), "2000-02-29T00:00:00+00:00");
}

TEST(HostLocalZone, AgreesWithItselfBothWays) {
    // The machine's zone is not known here, so only the way there and back can be checked.
    const HostLocalZone zone;
    const CivilTime local{1994, 11, 28, 9, 15, 41};
    const std::optional<std::int64_t> moment = zone.momentOf(local);
    ASSERT_TRUE(moment);
    const CivilTime shown = civilOfSeconds(*moment + zone.offsetAt(*moment));
    EXPECT_EQ(shown.hour, 9);
    EXPECT_EQ(shown.minute, 15);
    EXPECT_EQ(shown.day, 28);
}

TEST(MarkupText, EscapesAndShowsControls) {
    EXPECT_EQ(markupText("<a&b>\"'", "&#39;", true), "&lt;a&amp;b&gt;&quot;&#39;");
    EXPECT_EQ(markupText("x\x1b", "&apos;", false), "x^[");
    // With markControls off, as in the line above, the caret form stands bare; here it gets the
    // span.
    EXPECT_EQ(markupText("x\x7F", "'", true), "x<span class=\"control\">^?</span>");
    // Code page 437 has é at 0x82 and the full block at 0xDB.
    EXPECT_EQ(markupText("\x82\xDB", "'", false), "é█");
}

}  // namespace
}  // namespace fchron
