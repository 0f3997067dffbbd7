/*
 * Checks writeWhole() against real pipes and a bad descriptor: a full non-blocking pipe that a
 * second thread drains, a pipe whose reader is gone, and descriptor -1.
 */
#include "platform/posix/whole_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace fchron {
namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int end) {
        if (ends[end] >= 0) {
            ::close(ends[end]);
            // Marks the end as closed, so that the destructor does not close a number that may by
            // then belong to another file.
            ends[end] = -1;
        }
    }
    int ends[2] = {-1, -1};
};

std::string readToEnd(int descriptor) {
    std::string bytes;
    char block[4096];
    for (ssize_t got; (got = ::read(descriptor, block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Far more than a pipe holds, so that a non-blocking write end refuses with EAGAIN
// until the reader has taken some.
TEST(WholeWriteTest, WaitsForANonBlockingPipeToTakeEveryByte) {
    Pipe pipe;
    ASSERT_EQ(::fcntl(pipe.ends[1], F_SETFL, ::fcntl(pipe.ends[1], F_GETFL) | O_NONBLOCK), 0);
    std::string sent(4 << 20, 'x');
    // A letter every 4099 bytes makes lost or swapped blocks show: offset 0 holds 'a', offset 4099
    // holds 'r' (4099 % 26 is 17).
    for (std::size_t at = 0; at < sent.size(); at += 4099) {
        sent[at] = static_cast<char>('a' + at % 26);
    }
    std::string received;
    std::thread reader([&] { received = readToEnd(pipe.ends[0]); });
    EXPECT_EQ(writeWhole(pipe.ends[1], sent), 0);
    // The reader sees the end of the data only when the write end is closed; joining first would
    // wait forever.
    pipe.closeEnd(1);
    reader.join();
    EXPECT_EQ(received, sent);
}

TEST(WholeWriteTest, GivesTheRefusalOfAPipeWithNoReader) {
    // With its default action SIGPIPE would end the test process before write() could return
    // EPIPE.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    Pipe pipe;
    pipe.closeEnd(0);
    EXPECT_EQ(writeWhole(pipe.ends[1], "abc"), EPIPE);
    std::signal(SIGPIPE, previous);
}

TEST(WholeWriteTest, GivesTheRefusalOfABadDescriptorAndTakesNothingEmpty) {
    EXPECT_EQ(writeWhole(-1, "abc"), EBADF);
    // With nothing to write the descriptor is never touched, so even -1 gives 0.
    EXPECT_EQ(writeWhole(-1, ""), 0);
}

}  // namespace
}  // namespace fchron
