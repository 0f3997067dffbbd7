/*
 * Answers the system questions from public fields that a test sets beforehand. Setters write to
 * those same fields, so breakSetting is both the starting value and the result.
 */
#pragma once

#include "platform/system_info.h"

namespace fchron {

class FakeSystemInfo : public SystemInfo {
  public:
    SystemVersion reported{6, 22};
    bool criticalErrorsTaken = false;
    bool breakSetting = true;

    SystemVersion version() override { return reported; }
    void takeOverCriticalErrors() override { criticalErrorsTaken = true; }
    void giveBackCriticalErrors() override { criticalErrorsTaken = false; }
    bool breakChecking() override { return breakSetting; }
    void setBreakChecking(bool on) override { breakSetting = on; }
};

}  // namespace fchron
