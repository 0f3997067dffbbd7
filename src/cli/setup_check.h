#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/record_check.h"
#include "cli/setup_hints.h"
#include "failure/run_failure.h"
#include "platform/file_system.h"
#include "run/run_phase.h"

namespace fchron {

// What --check found: a report for a person, and the failure a run would end with.
struct CheckResult {
    std::vector<std::string> lines;  // without line ends; the last one names the outcome
    std::optional<RunFailure> failure;
    std::optional<RunPhase> trap;  // the trap that would take the failure
};

// Reads fchron.cfg and scans the caller log with the run's own operations, and looks
// up the bulletin's place, to say what a run would find and do. Files are opened for
// reading only: nothing is created, changed or removed. Bytes from the files are
// shown safely. With a source for them, names not found get hints about drives.
// With records asked for, it says what the exclusions and the history are and which
// uploads a run would list.
CheckResult checkSetup(FileSystem& files, const DriveHintSource* drives = nullptr,
                       const RecordCheck* records = nullptr);

}  // namespace fchron
