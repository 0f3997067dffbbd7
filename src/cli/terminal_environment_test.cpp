/*
 * Runs the cursor and the colour decision over tables of cases, one row for each combination of
 * inputs. Adding a rule means adding a row, and a failing row prints its inputs.
 */
#include "cli/terminal_environment.h"

#include <gtest/gtest.h>

namespace fchron {
namespace {

// An empty optional stands for a variable that is absent, as against one set to an empty string.
const std::optional<std::string> unset;

TEST(TerminalEnvironmentTest, OnlyATermThatNamesARealTerminalPlacesTheCursor) {
    struct Case {
        std::optional<std::string> term;
        bool addressable;
    };
    const Case cases[] = {
        {"xterm-256color", true}, {"screen", true}, {"linux", true}, {"vt100", true},
        {"dumb", false},          {"", false},      {unset, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursorAddressable({c.term, unset}), c.addressable) << c.term.value_or("unset");
    }
}

TEST(TerminalEnvironmentTest, PreviewColoursFollowWhenTheTerminalAndNoColor) {
    struct Case {
        ColourWhen when;
        bool terminal;
        std::optional<std::string> term;
        std::optional<std::string> noColour;
        bool colour;
    };
    // The first row is the one where Auto gives colour with nothing else set. Each Auto row that
    // expects none changes a single input of it, which shows that one condition alone is enough to
    // refuse. The first Always row sets every input against colour.
    const Case cases[] = {
        {ColourWhen::Auto, true, "xterm", unset, true},
        {ColourWhen::Auto, false, "xterm", unset, false},
        {ColourWhen::Auto, true, "xterm", "1", false},
        {ColourWhen::Auto, true, "xterm", "", true},  // NO_COLOR empty: as if unset
        {ColourWhen::Auto, true, "dumb", unset, false},
        {ColourWhen::Auto, true, unset, unset, false},
        {ColourWhen::Always, false, unset, "1", true},
        {ColourWhen::Always, true, "dumb", unset, true},
        {ColourWhen::Never, true, "xterm", unset, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(previewInColour(c.when, c.terminal, {c.term, c.noColour}), c.colour)
            << static_cast<int>(c.when) << " terminal " << c.terminal << " TERM "
            << c.term.value_or("unset") << " NO_COLOR " << c.noColour.value_or("unset");
    }
}

}  // namespace
}  // namespace fchron
