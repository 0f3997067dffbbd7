#include "platform/win32/console_lock.h"

#include <windows.h>

namespace fchron {

namespace {

// Process-wide by nature: a console control handler takes no argument. A slim lock
// needs no setting up, so it is ready before anything runs.
SRWLOCK consoleOutput = SRWLOCK_INIT;

}  // namespace

ConsoleOutputLock::ConsoleOutputLock() {
    ::AcquireSRWLockExclusive(&consoleOutput);
}

ConsoleOutputLock::~ConsoleOutputLock() {
    ::ReleaseSRWLockExclusive(&consoleOutput);
}

void lockConsoleOutputForGood() {
    ::AcquireSRWLockExclusive(&consoleOutput);
}

}  // namespace fchron
