#pragma once

#include <optional>

#include "failure/run_failure.h"
#include "run/run_phase.h"

namespace fchron {

// The trap slot and trapBusy: together they decide whether a failure is trapped.
// The slot is empty until the first arming and never emptied again; trapBusy is
// set when a trap is entered or the ending begins, and never cleared.
class FailureTrap {
  public:
    void armTrap(RunPhase phase) { slot_ = phase; }
    const std::optional<RunPhase>& armed() const { return slot_; }

    // Whether the armed trap takes this failure: only ordinary failures, only once.
    bool takes(const RunFailure& failure) const {
        return failure.failureClass() == FailureClass::Ordinary && !trapBusy_ && slot_.has_value();
    }

    void setBusy() { trapBusy_ = true; }
    bool busy() const { return trapBusy_; }

  private:
    std::optional<RunPhase> slot_;
    bool trapBusy_ = false;
};

}  // namespace fchron
