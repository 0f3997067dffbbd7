#include "platform/posix_clock.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <system_error>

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

PosixClock::~PosixClock() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

std::int64_t PosixClock::milliseconds() {
    timespec now{};
    ::clock_gettime(pacingClock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A deadline that has come already needs no alarm.
bool PosixClock::setAlarm(std::int64_t deadline) {
    if (milliseconds() >= deadline) {
        return true;
    }
    if (withoutAlarm_) {
        return false;
    }
    if (!thread_.joinable() && !startAlarmThread()) {
        withoutAlarm_ = true;
        return false;
    }
    {
        const std::lock_guard lock(mutex_);
        wanted_ = deadline;
        // Under the lock, so that the ringing of an older deadline cannot come after it.
        rung_.store(false, std::memory_order_relaxed);
    }
    alarmAt_ = deadline;
    changed_.notify_one();
    return false;
}

// The thread starts with every signal blocked, and keeps them so: a signal for the
// process then always interrupts the run's own thread, as in a process of one thread.
bool PosixClock::startAlarmThread() {
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    bool started = true;
    try {
        thread_ = std::thread([this] { ringAlarms(); });
    } catch (const std::system_error&) {
        started = false;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

// The wait is timed on the precise clock, and the coarse one may lag it by a few
// milliseconds: the alarm rings only once the clock that is asked shows the deadline.
void PosixClock::ringAlarms() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (wanted_ == rungFor_) {
            changed_.wait(lock);
            continue;
        }
        const std::int64_t left = wanted_ - milliseconds();
        if (left <= 0) {
            rungFor_ = wanted_;
            rung_.store(true, std::memory_order_relaxed);
            continue;
        }
        changed_.wait_for(lock, std::chrono::milliseconds(left));
    }
}

}  // namespace fchron
