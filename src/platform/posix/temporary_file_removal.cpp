/*
 * Deletes one registered file when a signal ends the process, then lets that signal take the
 * course it would have taken otherwise. arm records the folder and name and puts onEndingSignal
 * over the actions it finds; the handler removes the file and passes control to the recorded
 * action; disarm puts those actions back. The state is global because a signal handler is given no
 * object of its own.
 */
#include "platform/posix/temporary_file_removal.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <iterator>

#include "platform/posix/signals_blocked.h"

namespace fchron {

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::size_t endingCount = std::size(endingSignals);

// What the handler reads: written with the ending signals blocked, before it is armed.
int folderDescriptor = -1;
char fileName[NAME_MAX + 1];
std::atomic<bool> armed{false};
struct sigaction previousActions[endingCount];
bool installed[endingCount];

static_assert(std::atomic<bool>::is_always_lock_free);

std::size_t indexOf(int signal) {
    for (std::size_t i = 0; i < endingCount; ++i) {
        if (endingSignals[i] == signal) {
            return i;
        }
    }
    return 0;
}

void unblock(int signal) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// The file goes first; then the handler found at arm, or the signal's default action.
void onEndingSignal(int signal, siginfo_t* info, void* context) {
    // The exchange lets only the first signal after arm remove the file; a later one goes straight
    // to the earlier action.
    if (armed.exchange(false)) {
        ::unlinkat(folderDescriptor, fileName, 0);
    }
    const struct sigaction& previous = previousActions[indexOf(signal)];
    // SA_SIGINFO tells which handler form was recorded, so each is called with the arguments it
    // expects.
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    ::raise(signal);
    // The signal is blocked while its handler runs, so the raise stays pending until this call
    // lets it in.
    unblock(signal);
}

void restoreActions() {
    for (std::size_t i = 0; i < endingCount; ++i) {
        if (installed[i]) {
            ::sigaction(endingSignals[i], &previousActions[i], nullptr);
            installed[i] = false;
        }
    }
}

}  // namespace

namespace posix::TemporaryFileRemoval {

void arm(int folder, std::string_view name) {
    const SignalsBlocked blocked{endingSignals};
    // On a second arm without a disarm, onEndingSignal would otherwise be recorded as the earlier
    // action and call itself without end.
    restoreActions();
    folderDescriptor = folder;
    const std::size_t size = std::min(name.size(), sizeof fileName - 1);
    std::memcpy(fileName, name.data(), size);
    fileName[size] = '\0';
    armed.store(true);
    for (std::size_t i = 0; i < endingCount; ++i) {
        ::sigaction(endingSignals[i], nullptr, &previousActions[i]);
        installed[i] = previousActions[i].sa_handler != SIG_IGN;
        if (installed[i]) {
            struct sigaction action {};
            action.sa_sigaction = onEndingSignal;
            // The handler found at arm blocked what it blocks; so does this one.
            action.sa_mask = previousActions[i].sa_mask;
            for (int signal : endingSignals) {
                sigaddset(&action.sa_mask, signal);
            }
            action.sa_flags = SA_SIGINFO | SA_RESTART;
            ::sigaction(endingSignals[i], &action, nullptr);
        }
    }
}

void disarm() {
    // A signal arriving from here on waits, then meets the restored action and leaves the file
    // alone.
    const SignalsBlocked blocked{endingSignals};
    armed.store(false);
    restoreActions();
    folderDescriptor = -1;
}

}  // namespace posix::TemporaryFileRemoval

}  // namespace fchron
