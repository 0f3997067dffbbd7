/*
 * Checks the splitting of paths into watched steps and the matching of reported names. The first
 * test runs a table of paths through watchedEntriesOf and compares the whole list, so the order of
 * the steps counts as well as their content. The second tries isWatchedName on names that differ
 * in case, in length or in added text.
 */
#include "platform/watched_entries.h"

#include <gtest/gtest.h>

namespace fchron {
namespace {

struct EntriesCase {
    std::vector<std::string> paths;
    std::string_view separators;
    std::vector<WatchedEntry> entries;
};

TEST(WatchedEntries, EachFolderFromTheRootDownWatchesTheNextPart) {
    // Doubled and trailing separators and a leading "./" add no steps; two files side by side
    // share the steps above them; no paths give no steps.
    const std::vector<EntriesCase> cases{
        {{"/srv/bbs/MWORK/CALLERS.LOG"},
         "/",
         {{"/", "srv"}, {"/srv", "bbs"}, {"/srv/bbs", "MWORK"}, {"/srv/bbs/MWORK", "CALLERS.LOG"}}},
        {{"/x//y/"}, "/", {{"/", "x"}, {"/x", "y"}}},
        {{"fchron.cfg"}, "/", {{".", "fchron.cfg"}}},
        {{"./bbs/fchron.cfg"}, "/", {{".", "bbs"}, {"bbs", "fchron.cfg"}}},
        {{"C:\\TRIBBS\\MWORK\\CALLERS.LOG"},
         "\\/",
         {{"C:\\", "TRIBBS"}, {"C:\\TRIBBS", "MWORK"}, {"C:\\TRIBBS\\MWORK", "CALLERS.LOG"}}},
        {{"C:/bbs/x.cfg"}, "\\/", {{"C:/", "bbs"}, {"C:/bbs", "x.cfg"}}},
        {{"\\\\server\\share\\bbs\\CALLERS.LOG"},
         "\\/",
         {{"\\\\server\\share\\", "bbs"}, {"\\\\server\\share\\bbs", "CALLERS.LOG"}}},
        {{"/srv/bbs/fchron.cfg", "/srv/bbs/MWORK/CALLERS.LOG"},
         "/",
         {{"/", "srv"},
          {"/srv", "bbs"},
          {"/srv/bbs", "fchron.cfg"},
          {"/srv/bbs", "MWORK"},
          {"/srv/bbs/MWORK", "CALLERS.LOG"}}},
        {{}, "/", {}},
    };
    for (const EntriesCase& c : cases) {
        // The first path is printed to tell which row failed.
        EXPECT_EQ(watchedEntriesOf(c.paths, c.separators), c.entries)
            << (c.paths.empty() ? "(none)" : c.paths.front());
    }
}

TEST(WatchedEntries, ANameMadeAgainInAnotherLetterCaseIsStillTheEntry) {
    EXPECT_TRUE(isWatchedName("callers.log", "CALLERS.LOG"));
    EXPECT_TRUE(isWatchedName("CALLERS.LOG", "CALLERS.LOG"));
    // One letter short, a longer name around the entry, and no name at all must each fail.
    EXPECT_FALSE(isWatchedName("CALLERS.LO", "CALLERS.LOG"));
    EXPECT_FALSE(isWatchedName(".CALLERS.LOG.new", "CALLERS.LOG"));
    EXPECT_FALSE(isWatchedName("", "CALLERS.LOG"));
}

}  // namespace
}  // namespace fchron
