#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace fchron {

// The host's monotonic clock, unaffected by changes of the time of day.
//
// The question whether a deadline has come is answered from an alarm: the first question
// for a deadline sets it, and a thread of its own rings it when the time has come, so that
// every later question costs one load and no reading of the clock. The thread takes no
// signals: they all stay with the run's own thread.
class PosixClock : public Clock {
  public:
    // How the question whether a deadline has come is answered: from the alarm's thread,
    // or by reading the clock each time, as a clock does whose thread could not start.
    enum class Answers { FromAlarm, ByReading };

    explicit PosixClock(Answers answers = Answers::FromAlarm)
        : withoutAlarm_(answers == Answers::ByReading) {}
    ~PosixClock() override;
    PosixClock(const PosixClock&) = delete;
    PosixClock& operator=(const PosixClock&) = delete;

    std::int64_t milliseconds() override;

    bool mayHaveReached(std::int64_t deadline) override {
        if (deadline == alarmAt_) {
            return rung_.load(std::memory_order_relaxed);
        }
        return setAlarm(deadline);
    }

  private:
    static constexpr std::int64_t noDeadline = std::numeric_limits<std::int64_t>::min();

    bool setAlarm(std::int64_t deadline);
    bool startAlarmThread();
    void ringAlarms();

    // The deadline the alarm is set for, as the asking thread knows it.
    std::int64_t alarmAt_ = noDeadline;
    std::atomic<bool> rung_{false};
    // Without a thread every question reads the clock.
    bool withoutAlarm_ = false;
    // Shared with the alarm's thread, under the mutex.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t wanted_ = noDeadline;
    std::int64_t rungFor_ = noDeadline;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace fchron
