/*
 * Switches off Windows' error boxes process-wide, then restores the mode found.
 */
#include "platform/win32/system_info.h"

#include <windows.h>

namespace fchron {

void Win32SystemInfo::takeOverCriticalErrors() {
    // A second takeover would otherwise save the mode already switched, losing the one to restore.
    if (taken_) {
        return;
    }
    previousMode_ = ::GetErrorMode();
    ::SetErrorMode(previousMode_ | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX |
                   SEM_NOGPFAULTERRORBOX);
    taken_ = true;
}

void Win32SystemInfo::giveBackCriticalErrors() {
    if (taken_) {
        ::SetErrorMode(previousMode_);
        taken_ = false;
    }
}

}  // namespace fchron
