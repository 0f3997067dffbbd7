/*
 * Checks what PosixTerminal reports for descriptors passed to its constructor in place of the
 * standard streams: a pipe first, then a pseudo-terminal whose window size is set by the test.
 */
#include "platform/posix_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace fchron {
namespace {

TEST(PosixTerminalTest, APipeIsNoTerminalAndHasNoSize) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    PosixTerminal terminal(ends[0], ends[1]);
    EXPECT_FALSE(terminal.standardInputIsTerminal());
    EXPECT_FALSE(terminal.standardOutputIsTerminal());
    EXPECT_EQ(terminal.size(), std::nullopt);
    ::close(ends[0]);
    ::close(ends[1]);
}

// A pseudo-terminal whose size the test sets.
class PseudoTerminal {
  public:
    // Each step needs the one before it. If one fails, slave_ stays -1 and opened() tells the test
    // to skip. O_NOCTTY keeps the pair from becoming the test process's controlling terminal.
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        }
    }
    ~PseudoTerminal() {
        if (slave_ >= 0) {
            ::close(slave_);
        }
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    bool opened() const { return slave_ >= 0; }
    int descriptor() const { return slave_; }
    void resize(unsigned short columns, unsigned short rows) {
        winsize window{};
        window.ws_col = columns;
        window.ws_row = rows;
        ::ioctl(slave_, TIOCSWINSZ, &window);
    }

  private:
    int master_ = -1;
    int slave_ = -1;
};

TEST(PosixTerminalTest, ATerminalReportsItsSizeUnlessItIsZero) {
    PseudoTerminal pty;
    if (!pty.opened()) {
        GTEST_SKIP() << "no pseudo-terminal available";
    }
    PosixTerminal terminal(pty.descriptor(), pty.descriptor());
    EXPECT_TRUE(terminal.standardInputIsTerminal());
    EXPECT_TRUE(terminal.standardOutputIsTerminal());

    // Unequal values, so that swapped columns and rows would show.
    pty.resize(132, 43);
    const auto size = terminal.size();
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->columns, 132);
    EXPECT_EQ(size->rows, 43);

    // A terminal whose size was never set reports 0 by 0; size() must then give no value rather
    // than a screen without cells.
    pty.resize(0, 0);
    EXPECT_EQ(terminal.size(), std::nullopt);
}

}  // namespace
}  // namespace fchron
