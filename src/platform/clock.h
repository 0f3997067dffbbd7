#pragma once

#include <cstdint>

namespace fchron {

// A monotonic clock, used to pace screen updates.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t milliseconds() = 0;

    // Whether the time may have reached `deadline`, in milliseconds of this clock; false
    // only while it surely has not. The screen asks at every change it makes; the
    // answer is the reading, unless a clock (a test's) is told what to answer.
    virtual bool mayHaveReached(std::int64_t deadline) { return milliseconds() >= deadline; }
};

}  // namespace fchron
