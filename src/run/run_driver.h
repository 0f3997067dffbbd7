#pragma once

#include <optional>

#include "config/run_config.h"
#include "console/console.h"
#include "console/status_screen.h"
#include "files/line_reader.h"
#include "run/failure_trap.h"
#include "run/host.h"
#include "scan/log_scanner.h"

namespace fchron {

// How a run ended: the first failure that ended it, and the phase whose trap took it
// (none for a failure no trap took). A complete run has no failure.
struct RunOutcome {
    std::optional<RunFailure> failure;
    std::optional<RunPhase> trappedBy;
};

// One run of the program: start-up, the fixed sequence of phases under their
// traps, and the ending. Owns every piece of run-wide state.
class RunDriver {
  public:
    explicit RunDriver(Host& host);

    // The whole run; the value is the process's exit code, which is always 0.
    int startRun();

    const FailureTrap& trap() const { return trap_; }
    const RunConfig& config() const { return config_; }
    const ScanState& scan() const { return scan_; }
    const Console& console() const { return console_; }
    bool interactiveConsole() const { return interactiveConsole_; }
    const RunOutcome& outcome() const { return outcome_; }

  private:
    void runProgram();
    void runSequence();
    void handleFailure(const RunFailure& failure);
    void enterTrap(RunPhase phase);
    void endRun();
    void ending(bool failureRecorded);
    void reportUntrapped(const RunFailure& failure);
    void refuseStartUp(std::string_view message);
    void noteOutcome(const RunFailure& failure, std::optional<RunPhase> trappedBy);

    Host& host_;
    Console console_;
    StatusScreen screen_;
    LineReader files_;
    FailureTrap trap_;
    RunConfig config_;
    ScanState scan_;
    bool interactiveConsole_ = false;
    bool savedBreakChecking_ = false;
    RunOutcome outcome_;
};

}  // namespace fchron
