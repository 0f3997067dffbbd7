#pragma once

#include <cstdint>

namespace fchron {

// A monotonic clock, used to pace screen updates.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t milliseconds() = 0;
};

}  // namespace fchron
