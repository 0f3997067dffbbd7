#include "platform/posix_clock.h"

#include <time.h>

namespace fchron {

std::int64_t PosixClock::milliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace fchron
