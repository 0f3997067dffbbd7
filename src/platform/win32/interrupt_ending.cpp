#include "platform/win32/interrupt_ending.h"

#include <windows.h>

#include <atomic>

namespace fchron::win32::InterruptEnding {

namespace {

// The handlers run last-installed first: this one, installed first, runs when all the
// others have let the event pass.
BOOL WINAPI endInterruptedRun(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    }
    return FALSE;
}

std::atomic<bool> installed{false};

}  // namespace

void install() {
    if (!installed.exchange(true)) {
        ::SetConsoleCtrlHandler(endInterruptedRun, TRUE);
    }
}

}  // namespace fchron::win32::InterruptEnding
