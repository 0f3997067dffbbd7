#include "platform/posix_clock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <string>

namespace fchron {
namespace {

TEST(PosixClockTest, CountsMonotonicMillisecondsThatNeverGoBack) {
    PosixClock clock;
    timespec before{};
    ::clock_gettime(CLOCK_MONOTONIC, &before);
    std::int64_t previous = clock.milliseconds();
    // On the monotonic clock's scale; a coarse reading may lag it by a few milliseconds.
    EXPECT_GE(previous, static_cast<std::int64_t>(before.tv_sec) * 1000 - 1000);
    for (int reading = 0; reading < 1000; ++reading) {
        const std::int64_t now = clock.milliseconds();
        EXPECT_GE(now, previous);
        previous = now;
    }
}

// Asks until the answer is yes, a few seconds at most; whether it came.
bool waitUntilReached(PosixClock& clock, std::int64_t deadline) {
    for (int round = 0; round < 5000; ++round) {
        if (clock.mayHaveReached(deadline)) {
            return true;
        }
        ::usleep(1000);
    }
    return false;
}

// The alarm's answer is yes only once the clock itself shows the deadline, whichever
// question set it, and a deadline that has come is yes at once.
TEST(PosixClockTest, ADeadlineIsReachedOnlyWhenTheClockShowsIt) {
    PosixClock clock;
    EXPECT_TRUE(clock.mayHaveReached(clock.milliseconds()));
    for (const std::int64_t ahead : {1, 20, 40}) {
        SCOPED_TRACE(ahead);
        const std::int64_t deadline = clock.milliseconds() + ahead;
        ASSERT_TRUE(waitUntilReached(clock, deadline));
        EXPECT_GE(clock.milliseconds(), deadline);
        EXPECT_TRUE(clock.mayHaveReached(deadline));
    }
}

// A later deadline sets the alarm again: what rang for the one before does not answer it.
TEST(PosixClockTest, ANewDeadlineIsNotAnsweredByTheOldAlarm) {
    PosixClock clock;
    const std::int64_t soon = clock.milliseconds() + 5;
    ASSERT_TRUE(waitUntilReached(clock, soon));
    const std::int64_t late = clock.milliseconds() + 3'600'000;
    EXPECT_FALSE(clock.mayHaveReached(late));
    ::usleep(20'000);
    EXPECT_FALSE(clock.mayHaveReached(late));
    // And back to one that has come: yes, without the alarm.
    EXPECT_TRUE(clock.mayHaveReached(soon));
}

// Threads of the process besides its own.
int otherThreads() {
    int others = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        others += task.path().filename() == std::to_string(::getpid()) ? 0 : 1;
    }
    return others;
}

// Without the alarm's thread every question reads the clock: the same answers, and no
// thread is started for them.
TEST(PosixClockTest, WithoutTheAlarmADeadlineIsAnsweredByReadingTheClock) {
    const int threadsBefore = otherThreads();
    PosixClock clock(PosixClock::Answers::ByReading);
    EXPECT_TRUE(clock.mayHaveReached(clock.milliseconds()));
    EXPECT_FALSE(clock.mayHaveReached(clock.milliseconds() + 3'600'000));
    const std::int64_t deadline = clock.milliseconds() + 20;
    EXPECT_FALSE(clock.mayHaveReached(deadline + 3'600'000));
    ASSERT_TRUE(waitUntilReached(clock, deadline));
    EXPECT_GE(clock.milliseconds(), deadline);
    EXPECT_EQ(otherThreads(), threadsBefore);
}

// Where the signals for the process were taken: on the run's own thread, or elsewhere.
struct SignalsTaken {
    static inline pthread_t runThread{};
    static inline std::atomic<int> onRunThread{0};
    static inline std::atomic<int> elsewhere{0};
    static void take(int) {
        (::pthread_equal(::pthread_self(), runThread) ? onRunThread : elsewhere)++;
    }
};

// Every signal for the process must interrupt the run's own thread: its handlers hand
// the terminal back and copy out what the run prepared. The alarm's thread blocks all.
// Seen from the signals, so that the test holds where only the program is emulated: sent
// while the run's thread blocks them, each must wait for it, no other thread taking it.
TEST(PosixClockTest, TheAlarmsThreadTakesNoSignals) {
    // The thread must block them itself, not take a mask that the test happens to have.
    sigset_t none;
    sigset_t previous;
    ::sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, &previous);
    PosixClock clock;
    ASSERT_FALSE(clock.mayHaveReached(clock.milliseconds() + 3'600'000));

    // The ending ones, the terminal's and the rest a run may meet (not SIGCONT, which
    // would drop the pending SIGTSTP).
    const int tried[] = {SIGHUP,  SIGINT,  SIGQUIT,  SIGTERM, SIGTSTP,
                         SIGPIPE, SIGALRM, SIGWINCH, SIGUSR1};
    SignalsTaken::runThread = ::pthread_self();
    SignalsTaken::onRunThread = 0;
    SignalsTaken::elsewhere = 0;
    sigset_t sent;
    ::sigemptyset(&sent);
    struct sigaction taking {};
    taking.sa_handler = SignalsTaken::take;
    struct sigaction before[std::size(tried)];
    for (std::size_t i = 0; i < std::size(tried); ++i) {
        ::sigaddset(&sent, tried[i]);
        ::sigaction(tried[i], &taking, &before[i]);
    }
    ::pthread_sigmask(SIG_BLOCK, &sent, nullptr);
    for (const int signal : tried) {
        ::kill(::getpid(), signal);
    }
    // Time for a thread that does not block them to take them.
    ::usleep(50'000);
    EXPECT_EQ(SignalsTaken::elsewhere, 0);
    ::pthread_sigmask(SIG_UNBLOCK, &sent, nullptr);
    EXPECT_EQ(SignalsTaken::onRunThread, static_cast<int>(std::size(tried)));
    for (std::size_t i = 0; i < std::size(tried); ++i) {
        ::sigaction(tried[i], &before[i], nullptr);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace
}  // namespace fchron
