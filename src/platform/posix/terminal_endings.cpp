#include "platform/posix/terminal_endings.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>

#include "platform/posix/signal_safe_text.h"
#include "platform/posix/signals_blocked.h"
#include "platform/posix/whole_write.h"

namespace fchron {

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::size_t handledCount = std::size(handledSignals);

// The state the handlers read. It is all written before the handlers are installed,
// or through lock-free atomics and SignalSafeText afterwards; the mode flag is
// changed with the handled signals blocked.
int terminal = -1;
bool haveModes = false;
termios originalModes{};
termios runModes{};
std::atomic<bool> owned{false};
std::atomic<bool> modesTaken{false};
std::atomic<bool> resized{false};
std::atomic<bool> continued{false};
// The hand-back is a few positioning and mode sequences; the retake may hold a whole
// screen of 80 x 50 cells, with their colours.
SignalSafeText<256> handBackBytes;
SignalSafeText<32 * 1024> retakeBytes;

// The actions found at takeOver, put back at handBack.
struct sigaction previousActions[handledCount];
bool installed[handledCount];

static_assert(std::atomic<bool>::is_always_lock_free);

// A job in the background leaves the terminal's modes to the one in the foreground.
bool inForeground() {
    return ::tcgetpgrp(terminal) == ::getpgrp();
}

void takeModes() {
    if (haveModes && inForeground() && ::tcsetattr(terminal, TCSANOW, &runModes) == 0) {
        modesTaken.store(true);
    }
}

void restoreModes() {
    if (modesTaken.exchange(false)) {
        ::tcsetattr(terminal, TCSANOW, &originalModes);
    }
}

void giveBack() {
    writeWhole(terminal, handBackBytes.shown());  // a terminal gone away takes nothing more
    restoreModes();
}

void setAction(int signal, void (*handler)(int), struct sigaction* previous = nullptr) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // While one handler runs the others wait; SIGTTOU too, so that the terminal takes
    // the handler's writes and modes even from a job that has gone into the background.
    for (int handled : handledSignals) {
        sigaddset(&action.sa_mask, handled);
    }
    sigaddset(&action.sa_mask, SIGTTOU);
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
    ::sigaction(signal, &action, previous);
}

void unblock(int signal) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

std::size_t indexOf(int signal) {
    for (std::size_t i = 0; i < handledCount; ++i) {
        if (handledSignals[i] == signal) {
            return i;
        }
    }
    return 0;
}

// The action found at takeOver follows at once: as a rule the signal's own, which ends
// the process by that signal as a shell expects (130 after Ctrl-C); a watch's ending
// where the run is one of a watch's.
void onEndingSignal(int signal) {
    giveBack();
    ::sigaction(signal, &previousActions[indexOf(signal)], nullptr);
    ::raise(signal);
    unblock(signal);
}

void onStopSignal(int signal) {
    const int savedErrno = errno;
    giveBack();
    struct sigaction ours {};
    setAction(signal, SIG_DFL, &ours);
    ::raise(signal);
    unblock(signal);  // the process stops here until it is continued
    ::sigaction(signal, &ours, nullptr);
    errno = savedErrno;
}

// What the terminal shows after a stop is unknown: the retake bytes draw it again now,
// and the screen draws it again in full at its next frame.
void onContinueSignal(int) {
    const int savedErrno = errno;
    if (inForeground()) {
        takeModes();
        writeWhole(terminal, retakeBytes.shown());
    }
    continued.store(true);
    errno = savedErrno;
}

void onResizeSignal(int) {
    resized.store(true);
}

void (*handlerOf(int signal))(int) {
    for (int ending : endingSignals) {
        if (signal == ending) {
            return onEndingSignal;
        }
    }
    switch (signal) {
        case SIGTSTP:
            return onStopSignal;
        case SIGCONT:
            return onContinueSignal;
        default:
            return onResizeSignal;
    }
}

}  // namespace

namespace posix::TerminalEndings {

void takeOver(int descriptor) {
    if (owned.load()) {
        return;
    }
    const SignalsBlocked blocked{handledSignals};
    terminal = descriptor;
    haveModes = ::tcgetattr(descriptor, &originalModes) == 0;
    runModes = originalModes;
    // One key at a time and no echo: a key typed while the run draws never lands on
    // the screen, and the key prompt finds the terminal as it wants it.
    runModes.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON));
    runModes.c_cc[VMIN] = 1;
    runModes.c_cc[VTIME] = 0;
    resized.store(false);
    continued.store(false);
    owned.store(true);
    for (std::size_t i = 0; i < handledCount; ++i) {
        struct sigaction found {};
        ::sigaction(handledSignals[i], nullptr, &found);
        installed[i] = found.sa_handler != SIG_IGN;
        if (installed[i]) {
            setAction(handledSignals[i], handlerOf(handledSignals[i]), &previousActions[i]);
        }
    }
    takeModes();
}

bool ownsTerminal() {
    return owned.load();
}

void prepareHandBack(std::string_view bytes) {
    handBackBytes.replace(bytes);
}

void prepareRetake(std::string_view bytes) {
    // Too much to prepare: the screen is drawn again at its next frame anyway.
    if (!retakeBytes.replace(bytes)) {
        retakeBytes.replace({});
    }
}

void writeHandBack() {
    if (owned.load()) {
        writeWhole(terminal, handBackBytes.shown());
    }
}

void handBack() {
    if (!owned.load()) {
        return;
    }
    // A signal that comes meanwhile waits, and then takes its own action.
    const SignalsBlocked blocked{handledSignals};
    restoreModes();
    for (std::size_t i = 0; i < handledCount; ++i) {
        if (installed[i]) {
            ::sigaction(handledSignals[i], &previousActions[i], nullptr);
            installed[i] = false;
        }
    }
    handBackBytes.replace({});
    retakeBytes.replace({});
    owned.store(false);
}

TerminalChanges takeChanges() {
    TerminalChanges changes;
    changes.resized = resized.exchange(false);
    changes.continued = continued.exchange(false);
    return changes;
}

}  // namespace posix::TerminalEndings

}  // namespace fchron
