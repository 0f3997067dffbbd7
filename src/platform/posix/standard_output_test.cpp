#include "platform/posix/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace fchron {
namespace {

// A file behind a descriptor, read back from the start.
class ScratchFile {
  public:
    ScratchFile() : file_(std::tmpfile()) {}
    ~ScratchFile() { std::fclose(file_); }
    int descriptor() const { return fileno(file_); }
    std::string contents() const {
        std::string bytes;
        char block[4096];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(descriptor(), block, sizeof block, at);
            if (got <= 0) {
                return bytes;
            }
            bytes.append(block, static_cast<std::size_t>(got));
            at += got;
        }
    }

  private:
    std::FILE* file_;
};

TEST(PosixStandardOutputTest, HoldsBytesBackUntilFlush) {
    ScratchFile file;
    PosixStandardOutput out(file.descriptor());
    out.write("abc");
    out.write("");
    out.write("de");
    EXPECT_EQ(file.contents(), "");
    out.flush();
    EXPECT_EQ(file.contents(), "abcde");
    out.flush();
    EXPECT_EQ(file.contents(), "abcde");
}

TEST(PosixStandardOutputTest, IgnoresAClosedPipeAndABadDescriptor) {
    std::signal(SIGPIPE, SIG_IGN);  // as the run does at start-up
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    PosixStandardOutput toClosedPipe(ends[1]);
    toClosedPipe.write("lost");
    toClosedPipe.flush();
    toClosedPipe.write(std::string(PosixStandardOutput::bufferSize + 1, 'x'));
    toClosedPipe.flush();
    ::close(ends[1]);

    PosixStandardOutput toNothing(-1);
    toNothing.write("lost");
    toNothing.flush();
    EXPECT_EQ(toClosedPipe.writeFailure(), "Broken pipe");
    EXPECT_EQ(toNothing.writeFailure(), "Bad file descriptor");

    // Still usable afterwards: the buffer was emptied, not left stuck.
    ScratchFile file;
    PosixStandardOutput out(file.descriptor());
    out.write("kept");
    out.flush();
    EXPECT_EQ(file.contents(), "kept");
    EXPECT_EQ(out.writeFailure(), "");
}

// The first refusal is the one kept, for the host's options to report: a full disk
// here, whatever a later write meets.
TEST(PosixStandardOutputTest, RemembersTheFirstRefusal) {
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    PosixStandardOutput out(full);
    out.write("nowhere");
    EXPECT_EQ(out.writeFailure(), "");  // still held
    out.flush();
    EXPECT_EQ(out.writeFailure(), "No space left on device");
    ::close(full);
    out.write("after");
    out.flush();
    EXPECT_EQ(out.writeFailure(), "No space left on device");
}

}  // namespace
}  // namespace fchron
