#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

namespace fchron {
namespace {

TEST(PosixTerminalTest, APipeIsNoTerminalAndHasNoSize) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    PosixTerminal terminal(ends[0], ends[1]);
    EXPECT_FALSE(terminal.standardInputIsTerminal());
    EXPECT_FALSE(terminal.standardOutputIsTerminal());
    EXPECT_EQ(terminal.size(), std::nullopt);
    ::close(ends[0]);
    ::close(ends[1]);
}

// A pseudo-terminal whose size the test sets.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        }
    }
    ~PseudoTerminal() {
        if (slave_ >= 0) {
            ::close(slave_);
        }
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    bool opened() const { return slave_ >= 0; }
    int descriptor() const { return slave_; }
    void resize(unsigned short columns, unsigned short rows) {
        winsize window{};
        window.ws_col = columns;
        window.ws_row = rows;
        ::ioctl(slave_, TIOCSWINSZ, &window);
    }

  private:
    int master_ = -1;
    int slave_ = -1;
};

TEST(PosixTerminalTest, ATerminalReportsItsSizeUnlessItIsZero) {
    PseudoTerminal pty;
    if (!pty.opened()) {
        GTEST_SKIP() << "no pseudo-terminal available";
    }
    PosixTerminal terminal(pty.descriptor(), pty.descriptor());
    EXPECT_TRUE(terminal.standardInputIsTerminal());
    EXPECT_TRUE(terminal.standardOutputIsTerminal());

    pty.resize(132, 43);
    const auto size = terminal.size();
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->columns, 132);
    EXPECT_EQ(size->rows, 43);

    pty.resize(0, 0);
    EXPECT_EQ(terminal.size(), std::nullopt);
}

// A run that owns a terminal, in a process of its own: the run's process sits in a
// job of its own under a supervisor that leads the terminal's session, as under a
// shell with job control, so that a stop really stops it. The test reads what the run
// writes to the terminal, looks at the terminal's modes, sends the run signals and
// hears from the supervisor what became of it.
class RunOnATerminal {
  public:
    struct Options {
        bool inForeground = true;
        bool hangUpIgnored = false;
        bool handBackAtOnce = false;
        bool leftTaken = false;  // the terminal goes out of scope still taken
    };

    explicit RunOnATerminal(Options options) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            return;
        }
        const std::string name = ::ptsname(master_);
        terminal_ = ::open(name.c_str(), O_RDWR | O_NOCTTY);
        if (terminal_ < 0 || ::tcgetattr(terminal_, &before_) != 0 || ::pipe(fromRun_) != 0 ||
            ::pipe(fromSupervisor_) != 0) {
            return;
        }
        supervisor_ = ::fork();
        if (supervisor_ == 0) {
            supervise(name, options);
        }
        ::close(fromRun_[1]);
        ::close(fromSupervisor_[1]);
        // The environment is there once the supervisor has made the run's process; from
        // then on a run that does not come to its loop (it stopped, it ended) is the
        // program's fault, never a reason to skip.
        environment_ = supervisor_ > 0 &&
                       readByte(fromSupervisor_[0], reinterpret_cast<char*>(&run_), sizeof run_);
        char ready = 0;
        started_ = environment_ && readByte(fromRun_[0], &ready, 1) && ready == 'r';
        if (environment_ && !started_) {
            whyNotStarted_ = "the run never came to its loop; the supervisor saw: " + nextEvent();
        }
    }

    ~RunOnATerminal() {
        if (supervisor_ > 0) {
            ::kill(run_, SIGKILL);
            ::kill(run_, SIGCONT);
            int status = 0;
            ::waitpid(supervisor_, &status, 0);
        }
        for (int fd : {master_, terminal_, fromRun_[0], fromSupervisor_[0]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    // Whether there is a pseudo-terminal and a process for the run at all.
    bool environment() const { return environment_; }
    bool started() const { return started_; }
    const std::string& whyNotStarted() const { return whyNotStarted_; }
    void send(int signal) const { ::kill(run_, signal); }
    void resize(unsigned short columns, unsigned short rows) const {
        winsize window{};
        window.ws_col = columns;
        window.ws_row = rows;
        ::ioctl(master_, TIOCSWINSZ, &window);
    }

    // What the run wrote to the terminal, read until `text` has come or a while has
    // passed without it.
    std::string shownUntil(const std::string& text,
                           std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (shown_.find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd request{master_, POLLIN, 0};
            if (::poll(&request, 1, 50) == 1) {
                char block[256];
                const ssize_t got = ::read(master_, block, sizeof block);
                if (got > 0) {
                    shown_.append(block, static_cast<std::size_t>(got));
                }
            }
        }
        return shown_;
    }
    // Once the run has told what it did, its bytes are on their way already.
    std::size_t timesShown(const std::string& text) {
        shownUntil("\x01no such text\x01", std::chrono::milliseconds(300));
        std::size_t count = 0;
        for (auto at = shown_.find(text); at != std::string::npos; at = shown_.find(text, at + 1)) {
            ++count;
        }
        return count;
    }

    // The supervisor's next word: 'S' stopped, 'C' continued, 'K' ended by a signal
    // (then the signal's number), 'E' exited.
    std::string nextEvent() {
        char event[2] = {};
        if (!readByte(fromSupervisor_[0], event, 2)) {
            return "nothing";
        }
        std::string said(1, event[0]);
        if (event[0] == 'K') {
            said += std::to_string(event[1]);
        }
        return said;
    }
    // The run's next word: 'w' it saw a resize, 'c' a continuation.
    char nextNotice() {
        char notice = 0;
        return readByte(fromRun_[0], &notice, 1) ? notice : '?';
    }

    termios modes() const {
        termios now{};
        ::tcgetattr(terminal_, &now);
        return now;
    }
    const termios& modesBefore() const { return before_; }

  private:
    static bool readByte(int fd, char* into, std::size_t size) {
        std::size_t got = 0;
        while (got < size) {
            pollfd request{fd, POLLIN, 0};
            if (::poll(&request, 1, 5000) != 1) {
                return false;
            }
            const ssize_t n = ::read(fd, into + got, size - got);
            if (n <= 0) {
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

    // A child's notice to the test; a child that cannot give it ends, and the test,
    // reading its end of the pipe, sees that.
    static void notify(int fd, const void* bytes, std::size_t size) {
        if (::write(fd, bytes, size) != static_cast<ssize_t>(size)) {
            ::_exit(1);
        }
    }

    [[noreturn]] void supervise(const std::string& name, const Options& options) {
        ::setsid();
        const int controlling = ::open(name.c_str(), O_RDWR);
        ::ioctl(controlling, TIOCSCTTY, 0);
        int go[2];
        if (::pipe(go) != 0) {
            ::_exit(1);
        }
        const pid_t run = ::fork();
        if (run == 0) {
            ::close(go[1]);
            char byte = 0;
            readByte(go[0], &byte, 1);
            runOn(controlling, options);
        }
        ::setpgid(run, run);
        if (options.inForeground) {
            ::signal(SIGTTOU, SIG_IGN);
            ::tcsetpgrp(controlling, run);
        }
        notify(fromSupervisor_[1], &run, sizeof run);
        notify(go[1], "g", 1);
        for (;;) {
            int status = 0;
            if (::waitpid(run, &status, WUNTRACED | WCONTINUED) != run) {
                ::_exit(1);
            }
            char event[2] = {'E', 0};
            if (WIFSTOPPED(status)) {
                event[0] = 'S';
            } else if (WIFCONTINUED(status)) {
                event[0] = 'C';
            } else if (WIFSIGNALED(status)) {
                event[0] = 'K';
                event[1] = static_cast<char>(WTERMSIG(status));
            }
            notify(fromSupervisor_[1], event, 2);
            if (event[0] == 'K' || event[0] == 'E') {
                ::_exit(0);
            }
        }
    }

    [[noreturn]] void runOn(int controlling, const Options& options) {
        ::setpgid(0, 0);
        // An ending by SIGQUIT leaves no core behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::prctl(PR_SET_DUMPABLE, 0);
        if (options.hangUpIgnored) {
            ::signal(SIGHUP, SIG_IGN);
        }
        std::optional<PosixTerminal> owner(std::in_place, controlling, controlling);
        PosixTerminal& terminal = *owner;
        terminal.takeOver();
        terminal.prepareHandBack("<back>");
        terminal.prepareRetake("<again>");
        if (options.handBackAtOnce) {
            terminal.handBack();
        }
        if (options.leftTaken) {
            owner.reset();
            notify(fromRun_[1], "r", 1);
            for (;;) {
                ::pause();
            }
        }
        // The notices are taken with the signals that bring them held back, and waited
        // for with them let in, so that none comes between the look and the wait.
        sigset_t noticed;
        sigset_t waiting;
        sigemptyset(&noticed);
        sigaddset(&noticed, SIGCONT);
        sigaddset(&noticed, SIGWINCH);
        ::sigprocmask(SIG_BLOCK, &noticed, &waiting);
        notify(fromRun_[1], "r", 1);
        for (;;) {
            ::sigsuspend(&waiting);
            const TerminalChanges changes = terminal.changes();
            if (changes.resized) {
                notify(fromRun_[1], "w", 1);
            }
            if (changes.continued) {
                notify(fromRun_[1], "c", 1);
            }
        }
    }

    int master_ = -1;
    int terminal_ = -1;
    int fromRun_[2] = {-1, -1};
    int fromSupervisor_[2] = {-1, -1};
    pid_t supervisor_ = -1;
    pid_t run_ = -1;
    bool environment_ = false;
    bool started_ = false;
    std::string whyNotStarted_;
    termios before_{};
    std::string shown_;
};

bool echoes(const termios& modes) {
    return (modes.c_lflag & ECHO) != 0;
}

void expectSameModes(const termios& now, const termios& before) {
    EXPECT_EQ(now.c_lflag, before.c_lflag);
    EXPECT_EQ(now.c_iflag, before.c_iflag);
    EXPECT_EQ(now.c_oflag, before.c_oflag);
    EXPECT_EQ(now.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(now.c_cc[VTIME], before.c_cc[VTIME]);
}

// The supervisor's word for a run ended by `signal`. (Built up by appending: GCC 12
// warns of an overlap, wrongly, where a number's text is joined to a quoted text.)
std::string endedBy(int signal) {
    std::string word = "K";
    word += std::to_string(signal);
    return word;
}

#define START_RUN(run)                                      \
    if (!(run).environment()) {                             \
        GTEST_SKIP() << "no pseudo-terminal or no process"; \
    }                                                       \
    ASSERT_TRUE((run).started()) << (run).whyNotStarted()

TEST(PosixTerminalEndingsTest, WhileTheRunOwnsTheTerminalKeysAreTakenOneByOneUnechoed) {
    RunOnATerminal run({});
    START_RUN(run);
    ASSERT_TRUE(echoes(run.modesBefore()));
    const termios during = run.modes();
    EXPECT_FALSE(echoes(during));
    EXPECT_EQ(during.c_lflag & (ICANON | ECHONL), 0u);
    EXPECT_NE(during.c_lflag & ISIG, 0u);  // Ctrl-C still interrupts
    EXPECT_EQ(during.c_cc[VMIN], 1);
}

TEST(PosixTerminalEndingsTest, AnInterruptHandsTheTerminalBackAndEndsTheRunByThatSignal) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        RunOnATerminal run({});
        START_RUN(run);
        run.send(signal);
        EXPECT_EQ(run.nextEvent(), endedBy(signal));
        EXPECT_NE(run.shownUntil("<back>").find("<back>"), std::string::npos);
        expectSameModes(run.modes(), run.modesBefore());
    }
}

TEST(PosixTerminalEndingsTest, AStopHandsTheTerminalBackAndTheContinuationTakesItAgain) {
    RunOnATerminal run({});
    START_RUN(run);
    run.send(SIGTSTP);
    ASSERT_EQ(run.nextEvent(), "S");
    EXPECT_EQ(run.shownUntil("<back>"), "<back>");
    expectSameModes(run.modes(), run.modesBefore());

    run.send(SIGCONT);
    EXPECT_EQ(run.nextEvent(), "C");
    EXPECT_EQ(run.shownUntil("<again>"), "<back><again>");
    EXPECT_FALSE(echoes(run.modes()));
    EXPECT_EQ(run.nextNotice(), 'c');

    // Stopped and continued once, it is stopped and ended like the first time.
    run.send(SIGTSTP);
    ASSERT_EQ(run.nextEvent(), "S");
    run.send(SIGCONT);
    ASSERT_EQ(run.nextEvent(), "C");
    run.send(SIGINT);
    EXPECT_EQ(run.nextEvent(), endedBy(SIGINT));
    EXPECT_EQ(run.timesShown("<back>"), 3u);
    expectSameModes(run.modes(), run.modesBefore());
}

TEST(PosixTerminalEndingsTest, AResizeIsOnlyNoted) {
    RunOnATerminal run({});
    START_RUN(run);
    run.resize(100, 40);
    EXPECT_EQ(run.nextNotice(), 'w');
    EXPECT_EQ(run.timesShown("<back>"), 0u);
    EXPECT_FALSE(echoes(run.modes()));
}

TEST(PosixTerminalEndingsTest, ASignalIgnoredWhenTheRunBeganStaysIgnored) {
    RunOnATerminal run({.hangUpIgnored = true});
    START_RUN(run);
    run.send(SIGHUP);
    run.send(SIGTERM);
    EXPECT_EQ(run.nextEvent(), endedBy(SIGTERM));
    EXPECT_EQ(run.timesShown("<back>"), 1u);
}

TEST(PosixTerminalEndingsTest, AfterTheHandBackSignalsTakeTheirOwnActionAlone) {
    RunOnATerminal run({.handBackAtOnce = true});
    START_RUN(run);
    expectSameModes(run.modes(), run.modesBefore());
    run.send(SIGINT);
    EXPECT_EQ(run.nextEvent(), endedBy(SIGINT));
    EXPECT_EQ(run.timesShown("<back>"), 0u);
}

// A terminal that goes out of scope still taken (a run's path that forgot the hand-back)
// hands itself back as an ending would: its bytes once, the modes as they were.
TEST(PosixTerminalEndingsTest, OutOfScopeStillTakenItHandsItselfBack) {
    RunOnATerminal run({.leftTaken = true});
    START_RUN(run);
    EXPECT_EQ(run.timesShown("<back>"), 1u);
    expectSameModes(run.modes(), run.modesBefore());
    run.send(SIGINT);
    EXPECT_EQ(run.nextEvent(), endedBy(SIGINT));
    EXPECT_EQ(run.timesShown("<back>"), 1u);  // not again at the ending
}

// A job in the background leaves the terminal's modes to the one in the foreground,
// and is not drawn again on a continuation there.
TEST(PosixTerminalEndingsTest, InTheBackgroundTheModesAreLeftAlone) {
    RunOnATerminal run({.inForeground = false});
    START_RUN(run);
    expectSameModes(run.modes(), run.modesBefore());
    run.send(SIGCONT);
    EXPECT_EQ(run.nextNotice(), 'c');
    run.send(SIGINT);
    EXPECT_EQ(run.nextEvent(), endedBy(SIGINT));
    EXPECT_EQ(run.timesShown("<again>"), 0u);
    EXPECT_EQ(run.timesShown("<back>"), 1u);
    expectSameModes(run.modes(), run.modesBefore());
}

}  // namespace
}  // namespace fchron
