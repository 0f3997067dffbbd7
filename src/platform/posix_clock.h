#pragma once

#include "platform/clock.h"

namespace fchron {

// The host's monotonic clock, unaffected by changes of the time of day.
class PosixClock : public Clock {
  public:
    std::int64_t milliseconds() override;
};

}  // namespace fchron
