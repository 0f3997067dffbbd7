#include "platform/posix_standard_output.h"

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

TEST(PosixStandardOutputTest, KeepsTheOrderAcrossAFullBufferAndOversizedWrites) {
    ScratchFile file;
    std::string expected;
    {
        PosixStandardOutput out(file.descriptor());
        const std::size_t sizes[] = {1000, PosixStandardOutput::bufferSize - 1000, 1,
                                     PosixStandardOutput::bufferSize * 2 + 7, 3};
        char fill = 'a';
        for (std::size_t size : sizes) {
            const std::string chunk(size, fill++);
            out.write(chunk);
            expected += chunk;
        }
    }  // the destructor flushes what is still held
    EXPECT_EQ(file.contents().size(), expected.size());
    EXPECT_TRUE(file.contents() == expected);
}

// append copies into the free part of the buffer itself and leaves everything else to
// write: the two together keep the order of the bytes, at the buffer's end as well.
TEST(PosixStandardOutputTest, AppendAndWriteTogetherKeepTheOrder) {
    constexpr std::size_t size = PosixStandardOutput::bufferSize;
    struct Piece {
        std::size_t length;
        bool appended;
    };
    const Piece pieces[] = {{1000, true}, {size - 1001, true}, {1, true}, {3, true},
                            {2, false},   {size - 5, true},    {2, true}, {size * 2, true},
                            {size, true}, {7, true},           {0, true}};
    ScratchFile file;
    std::string expected;
    {
        PosixStandardOutput out(file.descriptor());
        char fill = 'a';
        for (const Piece& piece : pieces) {
            const std::string chunk(piece.length, fill++);
            if (piece.appended) {
                out.append(chunk);
            } else {
                out.write(chunk);
            }
            expected += chunk;
        }
    }
    EXPECT_EQ(file.contents().size(), expected.size());
    EXPECT_TRUE(file.contents() == expected);
}

// A short text is copied in pieces of a fixed size that overlap: every length, each
// byte of it different, lands whole and in its place.
TEST(PosixStandardOutputTest, AppendCopiesATextOfEveryShortLengthWhole) {
    ScratchFile file;
    std::string expected;
    {
        PosixStandardOutput out(file.descriptor());
        for (std::size_t length = 0; length <= 40; ++length) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                text += static_cast<char>('A' + (length + i) % 58);
            }
            out.append(text);
            expected += text;
        }
    }
    EXPECT_TRUE(file.contents() == expected);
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
