#include "platform/posix_clock.h"

#include <gtest/gtest.h>

#include <time.h>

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

}  // namespace
}  // namespace fchron
