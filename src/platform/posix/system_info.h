#pragma once

#include "platform/system_info.h"

namespace fchron {

class PosixSystemInfo : public SystemInfo {
  public:
    // Any POSIX host is recent enough; report a version every check accepts.
    SystemVersion version() override { return {6, 22}; }
    void takeOverCriticalErrors() override;
    void giveBackCriticalErrors() override;
    // POSIX has no extended Ctrl-Break checking: nothing to record or switch.
    bool breakChecking() override { return false; }
    void setBreakChecking(bool) override {}
};

}  // namespace fchron
