/*
 * Checks that the note appears for a '~' at the start, whether bare or followed by a path or a
 * name, and not for one further on or an empty value. The home word is quoted as given, in either
 * system's form.
 */
#include "cli/home_shorthand.h"

#include <gtest/gtest.h>

namespace fchron {
namespace {

TEST(HomeShorthandTest, OnlyALeadingTildeIsNamed) {
    const std::string note = "; '~' is not expanded here: write $HOME or the full path";
    EXPECT_EQ(homeShorthandNote("~/dosbox/c", "$HOME"), note);
    EXPECT_EQ(homeShorthandNote("~", "$HOME"), note);
    EXPECT_EQ(homeShorthandNote("~bbs/dosbox", "$HOME"), note);
    EXPECT_EQ(homeShorthandNote("~\\DOSBox", "%USERPROFILE%"),
              "; '~' is not expanded here: write %USERPROFILE% or the full path");
    // A short name such as TRIBBS~1 is no home folder.
    EXPECT_EQ(homeShorthandNote("/srv/TRIBBS~1", "$HOME"), "");
    EXPECT_EQ(homeShorthandNote("", "$HOME"), "");
}

}  // namespace
}  // namespace fchron
