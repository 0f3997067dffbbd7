/*
 * Turns SIGINT, SIGTERM and SIGHUP into the end of a watch. One handler serves all three and
 * chooses by isWaiting: it either exits at once or sets hasEnded and writes a byte to a pipe,
 * which wakes whoever polls the read end. The state is global because a signal handler is given no
 * context of its own.
 */
#include "platform/posix/watch_ending.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/posix/signals_blocked.h"

namespace fchron {

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

int wakeRead = -1;
int wakeWrite = -1;
std::atomic<bool> isInstalled{false};
std::atomic<bool> hasEnded{false};
std::atomic<bool> isWaiting{false};

static_assert(std::atomic<bool>::is_always_lock_free);

void onEndingSignal(int) {
    if (!isWaiting.load()) {
        ::_exit(0);
    }
    // The handler may run between a failed call and the reading of its errno, which the write here
    // could change.
    const int savedErrno = errno;
    // Set before the write, so that whoever the byte wakes finds ended() true.
    hasEnded.store(true);
    const char wake = 0;
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &wake, 1);
    errno = savedErrno;
}

}  // namespace

namespace posix::WatchEnding {

void install() {
    if (isInstalled.exchange(true)) {
        return;
    }
    // Holds the three signals back while the pipe and the handlers are only partly in place.
    const SignalsBlocked blocked{endingSignals};
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    for (int signal : endingSignals) {
        struct sigaction found {};
        ::sigaction(signal, nullptr, &found);
        if (found.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        // Each ending signal holds off the other two, so the handler is not interrupted by itself.
        for (int ending : endingSignals) {
            sigaddset(&action.sa_mask, ending);
        }
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

bool ended() {
    return hasEnded.load();
}

int wakeDescriptor() {
    return wakeRead;
}

void setWaiting(bool waiting) {
    isWaiting.store(waiting);
}

}  // namespace posix::WatchEnding

}  // namespace fchron
