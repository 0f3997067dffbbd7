#include "platform/posix/clock.h"

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

namespace fchron {
namespace {

TEST(PosixClockTest, CountsMonotonicMillisecondsThatNeverGoBack) {
    PosixClock clock;
    timespec before{};
    ::clock_gettime(CLOCK_MONOTONIC, &before);
    std::int64_t previous = clock.milliseconds();
    // On the monotonic clock's scale; a coarse reading may lag it by a few milliseconds.
    EXPECT_GE(previous, static_cast<std::int64_t>(before.tv_sec) * 1000 - 1000);
    for (int reading = 0; reading < 1000; ++reading) {
        const std::int64_t now = clock.milliseconds();
        EXPECT_GE(now, previous);
        previous = now;
    }
}

// Asks until the answer is yes, a few seconds at most; whether it came.
bool waitUntilReached(PosixClock& clock, std::int64_t deadline) {
    for (int round = 0; round < 5000; ++round) {
        if (clock.mayHaveReached(deadline)) {
            return true;
        }
        ::usleep(1000);
    }
    return false;
}

// The answer is yes only once the clock itself shows the deadline, and a deadline that
// has come is yes at once, also after a later one was asked about.
TEST(PosixClockTest, ADeadlineIsReachedOnlyWhenTheClockShowsIt) {
    PosixClock clock;
    EXPECT_TRUE(clock.mayHaveReached(clock.milliseconds()));
    for (const std::int64_t ahead : {1, 20, 40}) {
        SCOPED_TRACE(ahead);
        const std::int64_t deadline = clock.milliseconds() + ahead;
        ASSERT_TRUE(waitUntilReached(clock, deadline));
        EXPECT_GE(clock.milliseconds(), deadline);
        EXPECT_FALSE(clock.mayHaveReached(clock.milliseconds() + 3'600'000));
        EXPECT_TRUE(clock.mayHaveReached(deadline));
    }
}

}  // namespace
}  // namespace fchron
