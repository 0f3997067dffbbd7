/*
 * Reads the clock a thousand times, checking that it starts no lower than Windows' own tick count
 * and never falls; equal readings pass, as ticks move in steps.
 */
#include "platform/win32/clock.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace fchron {
namespace {

TEST(Win32ClockTest, CountsMonotonicMillisecondsThatNeverGoBack) {
    Win32Clock clock;
    const auto before = static_cast<std::int64_t>(::GetTickCount64());
    std::int64_t previous = clock.milliseconds();
    EXPECT_GE(previous, before);
    for (int reading = 0; reading < 1000; ++reading) {
        const std::int64_t now = clock.milliseconds();
        EXPECT_GE(now, previous);
        previous = now;
    }
}

}  // namespace
}  // namespace fchron
