#pragma once

#include "platform/system_info.h"

namespace fchron {

class Win32SystemInfo : public SystemInfo {
  public:
    // Any Windows this program runs on is recent enough; report a version every check
    // accepts, the same as on POSIX.
    SystemVersion version() override { return {6, 22}; }
    // Windows' own boxes (insert a disk, a file that cannot be opened, a crash) are
    // switched off: a failed device becomes the failure of the call under way.
    void takeOverCriticalErrors() override;
    void giveBackCriticalErrors() override;
    // Windows has no extended Ctrl-Break checking: nothing to record or switch.
    bool breakChecking() override { return false; }
    void setBreakChecking(bool) override {}

  private:
    bool taken_ = false;
    unsigned int previousMode_ = 0;  // the error mode found at takeOverCriticalErrors
};

}  // namespace fchron
