/*
 * Checks the exclusion rules from the smallest part up: the wildcard match, the comparison of
 * caller names, the two combined on whole records, and the reading of an exclusion file. Tables of
 * cases print the failing input, so one run shows every mismatch.
 */
#include "scan/upload_exclusions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fchron {
namespace {

struct WildcardCase {
    std::string pattern;
    std::string text;
    bool matches;
};

TEST(UploadExclusionsTest, WildcardsAnswerDosPatternsWithoutRegardToCase) {
    // The cases cover both ends of the match: text left over after the pattern, pattern left over
    // after the text, and empty ones. The literals with a high byte are split because a hex escape
    // runs on through hex digits, and "BE" would become part of it.
    const std::vector<WildcardCase> cases{
        {"*.TIC", "NODEDIFF.TIC", true},
        {"*.TIC", "nodediff.tic", true},
        {"*.tic", "NODEDIFF.TIC", true},
        {"*.TIC", "NODEDIFF.TIC.ZIP", false},
        {"*.TIC", "TIC", false},
        {"FILES.BBS", "files.bbs", true},
        {"FILES.BBS", "FILES.BB", false},
        {"FILES.BBS", "XFILES.BBS", false},
        {"FILES.BBS", "  FILES.BBS  ", true},  // the text's outer spaces do not count
        {"?.ZIP", "A.ZIP", true},
        {"?.ZIP", "AB.ZIP", false},
        {"*", "", true},
        {"*", "ANYTHING", true},
        {"", "", true},
        {"", "A", false},
        {"A*B*C", "AXXBYYBZZC", true},
        {"A*B*C", "AXXBYYBZZ", false},
        {"**.Z?P", "X.ZIP", true},
        {"*.zip",
         "\x9a"
         "BER.ZIP",
         true},
        {"\x9a*",
         "\x9a"
         "BER.ZIP",
         true},
        {"\x81*",
         "\x9a"
         "BER.ZIP",
         false},  // no case beyond ASCII
    };
    for (const WildcardCase& c : cases) {
        EXPECT_EQ(matchesWildcard(c.pattern, c.text), c.matches)
            << "'" << c.pattern << "' against '" << c.text << "'";
    }
}

TEST(UploadExclusionsTest, CallersCompareWithoutCaseAndOuterSpaces) {
    UploadExclusions exclusions;
    exclusions.excludeCaller("  Sysop Sam ");
    exclusions.excludeCaller("TEST ACCOUNT");
    for (const char* name : {"Sysop Sam", "SYSOP SAM", "sysop sam", "  sYsOp sAm   ",
                             "test account", "Test Account "}) {
        EXPECT_TRUE(exclusions.excludesCaller(name)) << name;
    }
    // Only outer spaces are dropped: the doubled inner space makes a different name. A part of an
    // excluded name, or a longer name that begins with it, does not count as that caller.
    for (const char* name : {"Sysop  Sam", "Sysop", "Sam", "", "Sysop Sam Jr"}) {
        EXPECT_FALSE(exclusions.excludesCaller(name)) << name;
    }
}

TEST(UploadExclusionsTest, RecordIsExcludedByItsCallerOrItsFile) {
    UploadExclusions exclusions;
    EXPECT_TRUE(exclusions.empty());
    exclusions.excludeCaller("sysop");
    exclusions.excludeFile("*.tic");
    EXPECT_FALSE(exclusions.empty());
    // The records pair each reason with its absence: caller alone, file alone, file with no
    // caller, and neither. The last one, with no caller and a plain file, shows that a missing
    // caller is not itself a reason.
    const UploadRecord bySysop{"A.ZIP", "SYSOP", "10:00:00", std::nullopt, std::nullopt};
    const UploadRecord tic{"X.TIC", "Ann", "10:00:00", std::nullopt, std::nullopt};
    const UploadRecord ticWithNoCaller{"X.TIC", std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt};
    const UploadRecord kept{"A.ZIP", "Ann", "10:00:00", std::nullopt, std::nullopt};
    const UploadRecord noCaller{"A.ZIP", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_TRUE(exclusions.excludes(bySysop));
    EXPECT_TRUE(exclusions.excludes(tic));
    EXPECT_TRUE(exclusions.excludes(ticWithNoCaller));
    EXPECT_FALSE(exclusions.excludes(kept));
    EXPECT_FALSE(exclusions.excludes(noCaller));
}

TEST(UploadExclusionsTest, ExclusionFileGivesOneNameALine) {
    // " Spaced " keeps its spaces, and "last" is read although no line end follows it. The empty
    // line and the line of three spaces both count as blank.
    const std::vector<ByteString> expected{"Sysop Sam", "Test Account", " Spaced ", "last"};
    EXPECT_EQ(namesOfExclusionFile("; the sysop\r\nSysop Sam\r\n\r\nTest Account\n   \n"
                                   " Spaced \r\n;skipped\nlast"),
              expected);
    EXPECT_TRUE(namesOfExclusionFile("").empty());
    // Input made only of blank lines and comments gives no names, not empty ones.
    EXPECT_TRUE(namesOfExclusionFile("\r\n\n;x\r\n").empty());
}

}  // namespace
}  // namespace fchron
