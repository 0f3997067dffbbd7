// Windows only: a POSIX signal handler interrupts the one thread, so no lock is needed there.
#pragma once

namespace fchron {

// The one lock of the process around the bytes that go to the console: every write of
// standard output, and the hand-back that a console control handler writes from a
// thread of Windows' own. Once the handler has handed the console back it keeps the
// lock for good, so that no frame can follow the hand-back while the process ends.
// Not reentrant: a thread that holds it takes it no second time.
class ConsoleOutputLock {
  public:
    ConsoleOutputLock();
    ~ConsoleOutputLock();
    ConsoleOutputLock(const ConsoleOutputLock&) = delete;
    ConsoleOutputLock& operator=(const ConsoleOutputLock&) = delete;
};

// Takes the lock and never gives it back: for the ending of the process.
void lockConsoleOutputForGood();

}  // namespace fchron
