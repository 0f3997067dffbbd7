#include "platform/posix/runs_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace fchron {
namespace {

// A terminal of its own (a pseudo-terminal's two ends), no part of the test's run.
struct OtherTerminal {
    OtherTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) {
            name = ::ptsname(master);
        }
    }
    ~OtherTerminal() { ::close(master); }
    OtherTerminal(const OtherTerminal&) = delete;
    OtherTerminal& operator=(const OtherTerminal&) = delete;

    int master = -1;
    std::string name;  // the terminal's end, or empty when the host gave none
};

TEST(RunsTerminal, DevTtyIsAlwaysTheRunsOwn) {
    EXPECT_TRUE(leadsToRunsTerminal("/dev/tty"));
}

// Another terminal, a serial port say, is a device like any other; so are files.
TEST(RunsTerminal, AnotherTerminalAndOtherEntriesAreNot) {
    const OtherTerminal other;
    ASSERT_FALSE(other.name.empty());
    EXPECT_FALSE(leadsToRunsTerminal(other.name));
    EXPECT_FALSE(isRunsTerminal(other.master));
    EXPECT_FALSE(leadsToRunsTerminal("/dev/null"));
    EXPECT_FALSE(leadsToRunsTerminal("/"));
    EXPECT_FALSE(leadsToRunsTerminal("/no/such/entry"));
}

// The terminal of standard input is the run's own, by any name.
TEST(RunsTerminal, TheTerminalOfStandardInputIsTheRunsOwn) {
    const OtherTerminal other;
    ASSERT_FALSE(other.name.empty());
    const int terminal = ::open(other.name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_EQ(::dup2(terminal, STDIN_FILENO), STDIN_FILENO);
    EXPECT_TRUE(leadsToRunsTerminal(other.name));
    EXPECT_TRUE(isRunsTerminal(terminal));
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(terminal);
}

}  // namespace
}  // namespace fchron
