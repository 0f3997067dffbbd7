/*
 * Checks that entry ids stay stable and distinct, and that the feed's text is well escaped and
 * dated. The id tests build their own records, while the feed tests use the shared listing and
 * context, whose zone is five hours behind UTC. Expected strings include line breaks and
 * indentation, so a change of layout fails here too.
 */
#include "outputs/atom_output.h"

#include <gtest/gtest.h>

#include "outputs/outputs_test_support.h"

namespace fchron {
namespace {

TEST(AtomEntryId, TheSameUploadKeepsItsIdAnotherGetsAnother) {
    const UploadRecord upload{"A.ZIP", "Jo", "09:15:41", CallDate{1994, 11, 28}, {}};
    UploadRecord seenLater = upload;
    seenLater.firstSeen = 12345;  // when a run saw it is no part of what it is
    EXPECT_EQ(atomEntryId("BBS", upload), atomEntryId("BBS", seenLater));
    EXPECT_TRUE(atomEntryId("BBS", upload).starts_with("tag:filechronicle,2026:"));
    // Five copies, each changed in one respect, so that a failure points to the piece the hash
    // ignores.
    std::vector<UploadRecord> others(5, upload);
    others[0].file = "B.ZIP";
    // The trailing space counts: the hash takes the caller's bytes untrimmed.
    others[1].caller = "Jo ";
    others[2].caller.reset();
    others[3].time = "09:15:42";
    others[4].date = CallDate{1994, 11, 29};
    for (const UploadRecord& other : others) {
        EXPECT_NE(atomEntryId("BBS", other), atomEntryId("BBS", upload));
    }
    EXPECT_NE(atomEntryId("Other BBS", upload), atomEntryId("BBS", upload));
    // The pieces' ends count: "A.ZIPJ" + "o" is not "A.ZIP" + "Jo".
    UploadRecord shifted = upload;
    shifted.file = "A.ZIPJ";
    shifted.caller = "o";
    EXPECT_NE(atomEntryId("BBS", shifted), atomEntryId("BBS", upload));
}

TEST(AtomOutput, FeedAndEntries) {
    const std::string feed = atomOutput(awkwardListing(), testContext());
    EXPECT_TRUE(
        feed.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                         "<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"en\">\n"
                         "  <id>tag:filechronicle,2026:"));
    EXPECT_NE(feed.find("<title>Latest uploads to The &lt;Pixel&gt; Palace</title>"),
              std::string::npos);
    // The feed's time is its newest entry's: the 2001 call.
    EXPECT_NE(feed.find("<updated>2027-01-03T20:30:00-05:00</updated>\n  <author>"),
              std::string::npos);
    EXPECT_NE(feed.find("<title>QUAKE106.ZIP from Bob &quot;Bobcat&quot; O&apos;Neil</title>\n"
                        "    <updated>1994-11-28T21:37:45-05:00</updated>"),
              std::string::npos);
    // This upload has no call time, so its first run counts: 1000 seconds after 1970 began, or
    // 00:16:40 UTC, shown five hours earlier.
    EXPECT_NE(feed.find("<title>ESC^[[2J.ZIP from Tab^Iby</title>\n"
                        "    <updated>1969-12-31T19:16:40-05:00</updated>"),
              std::string::npos);
    // With no date, time or first run, the entry takes the run's own time, which is also the
    // latest moment in the feed.
    EXPECT_NE(feed.find("<title>EARLY.ZIP</title>\n    <updated>2027-01-03T20:30:00-05:00"),
              std::string::npos);
    // Code page 437 letters and box lines arrive as UTF-8, while "@X0C" stays plain text.
    EXPECT_NE(feed.find("René ╔═╗ @X0C"), std::string::npos);
    for (const char c : feed) {
        // UTF-8 bytes above 0x7F must compare as positive numbers, or they would fail the check
        // where char is signed.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << int(byte);
    }
}

// An empty listing still gives a full feed head, dated by the run.
TEST(AtomOutput, NoEntriesTheRunsTime) {
    ListingContext context = testContext();
    const std::string feed = atomOutput(UploadListing{}, context);
    EXPECT_NE(feed.find("<updated>2027-01-03T20:30:00-05:00</updated>"), std::string::npos);
    EXPECT_EQ(feed.find("<entry>"), std::string::npos);
}

}  // namespace
}  // namespace fchron
