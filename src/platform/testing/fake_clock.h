#pragma once

#include "platform/clock.h"

namespace fchron {

// A clock for tests: stands still unless set or advanced, or unless it is told to
// move on by a step at every reading.
class FakeClock : public Clock {
  public:
    std::int64_t milliseconds() override {
        const std::int64_t reading = now_;
        now_ += stepPerReading_;
        return reading;
    }

    void set(std::int64_t milliseconds) { now_ = milliseconds; }
    void advance(std::int64_t milliseconds) { now_ += milliseconds; }
    void setStepPerReading(std::int64_t milliseconds) { stepPerReading_ = milliseconds; }

  private:
    std::int64_t now_ = 0;
    std::int64_t stepPerReading_ = 0;
};

}  // namespace fchron
