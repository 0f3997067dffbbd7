#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace fchron {

// The host's monotonic clock, unaffected by changes of the time of day. Every question,
// whether a deadline has come among them, is answered by reading it.
class PosixClock : public Clock {
  public:
    std::int64_t milliseconds() override;
};

}  // namespace fchron
