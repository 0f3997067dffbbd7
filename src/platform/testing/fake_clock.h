#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace fchron {

// A clock for tests: stands still unless set or advanced, or unless it is told to
// move on by a step at every reading. Whether a deadline has come it answers by its
// time, or by what a test says, as a clock would that answered without reading the
// time; it keeps the last deadline asked about.
class FakeClock : public Clock {
  public:
    std::int64_t milliseconds() override {
        const std::int64_t reading = now_;
        now_ += stepPerReading_;
        return reading;
    }

    bool mayHaveReached(std::int64_t deadline) override {
        lastDeadline_ = deadline;
        return alarmRung_ ? *alarmRung_ : Clock::mayHaveReached(deadline);
    }

    void set(std::int64_t milliseconds) { now_ = milliseconds; }
    void advance(std::int64_t milliseconds) { now_ += milliseconds; }
    void setStepPerReading(std::int64_t milliseconds) { stepPerReading_ = milliseconds; }
    void answerFromAlarm(std::optional<bool> rung) { alarmRung_ = rung; }
    std::optional<std::int64_t> lastDeadline() const { return lastDeadline_; }

  private:
    std::int64_t now_ = 0;
    std::int64_t stepPerReading_ = 0;
    std::optional<bool> alarmRung_;
    std::optional<std::int64_t> lastDeadline_;
};

}  // namespace fchron
