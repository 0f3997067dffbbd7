// POSIX only: Windows ends a run through a console control handler, with no signal mask.
#pragma once

#include <csignal>
#include <span>

namespace fchron::posix {

// Blocks the given signals for the life of the object: the main line's own changes to the
// state a handler reads then never meet that handler halfway.
class SignalsBlocked {
  public:
    explicit SignalsBlocked(std::span<const int> signals) {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (int signal : signals) {
            sigaddset(&blocked, signal);
        }
        ::sigprocmask(SIG_BLOCK, &blocked, &previous_);
    }
    ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace fchron::posix
