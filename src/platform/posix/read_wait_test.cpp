/*
 * Asks both questions of real descriptors. The pipe test goes through empty, filled, drained and
 * closed in that order, as each answer rests on what the step before left.
 */
#include "platform/posix/read_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace fchron {
namespace {

TEST(PosixReadWaitTest, OnlyARegularFileIsADiskFile) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(isDiskFile(fileno(file)));
    std::fclose(file);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_FALSE(isDiskFile(ends[0]));
    ::close(ends[0]);
    ::close(ends[1]);

    const int null = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    EXPECT_FALSE(isDiskFile(null));
    ::close(null);

    const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    EXPECT_FALSE(isDiskFile(directory));
    ::close(directory);

    // fstat fails on an invalid descriptor, which counts as no disk file.
    EXPECT_FALSE(isDiskFile(-1));
}

// A pipe's read waits until bytes have come or the writing end has closed.
TEST(PosixReadWaitTest, APipeWaitsUntilDataOrItsEndHasCome) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The writing end has to be open here: an empty pipe without a writer is at its end and would
    // not wait.
    EXPECT_TRUE(readWouldWait(ends[0]));
    ASSERT_EQ(::write(ends[1], "x", 1), 1);
    EXPECT_FALSE(readWouldWait(ends[0]));
    char byte = 0;
    ASSERT_EQ(::read(ends[0], &byte, 1), 1);
    EXPECT_TRUE(readWouldWait(ends[0]));
    ::close(ends[1]);
    // With the last writer gone poll reports a hang-up, and a read would return 0 at once.
    EXPECT_FALSE(readWouldWait(ends[0]));
    ::close(ends[0]);
}

}  // namespace
}  // namespace fchron
