#include "platform/posix/clock.h"

#include <time.h>

namespace fchron {

namespace {

// The clock paces frames of about 33 ms, so the coarse clock's few milliseconds of
// resolution are enough, and it is read several times faster than the precise one.
#ifdef CLOCK_MONOTONIC_COARSE
constexpr clockid_t pacingClock = CLOCK_MONOTONIC_COARSE;
#else
constexpr clockid_t pacingClock = CLOCK_MONOTONIC;
#endif

}  // namespace

std::int64_t PosixClock::milliseconds() {
    timespec now{};
    ::clock_gettime(pacingClock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace fchron
