#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_standard_output.h"
#include "platform/testing/fake_terminal.h"

namespace fchron {

// For the tests of replayed operations: a console of its own, in stream mode or on the
// display, that performs every operation itself.
struct PlainConsole {
    explicit PlainConsole(bool streamMode) {
        terminal.outputIsTerminal = !streamMode;
        console.setUp();
    }

    FakeStandardOutput out;
    FakeTerminal terminal;
    FakeClock clock;
    Console console{out, terminal, clock};

    // The other console wrote the same bytes, holds the same cells and stands alike.
    void expectAlike(const Console& other, const FakeStandardOutput& otherOut,
                     const std::string& when = {}) const {
        ASSERT_EQ(otherOut.bytes(), out.bytes()) << when;
        expectSameModel(other, when);
    }

    // The other console holds the same cells and stands alike.
    void expectSameModel(const Console& other, const std::string& when = {}) const {
        for (int row = 1; row <= console.height(); ++row) {
            for (int column = 1; column <= console.width(); ++column) {
                ASSERT_EQ(other.cell(row, column), console.cell(row, column))
                    << when << " at " << row << "," << column;
            }
        }
        EXPECT_EQ(other.cursorRow(), console.cursorRow()) << when;
        EXPECT_EQ(other.cursorColumn(), console.cursorColumn()) << when;
        EXPECT_EQ(other.attribute(), console.attribute()) << when;
    }
};

// The names of the two modes for parameterized tests: true is stream mode.
inline std::string consoleModeName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Stream" : "Display";
}

}  // namespace fchron
