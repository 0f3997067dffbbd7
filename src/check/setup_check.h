#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/record_check.h"
#include "check/setup_hints.h"
#include "failure/run_failure.h"
#include "platform/file_system.h"
#include "run/run_phase.h"

namespace fchron {

// What --check found: a report for a person, and the failure a run would end with.
struct CheckResult {
    std::vector<std::string> lines;  // without line ends; the last one names the outcome
    std::optional<RunFailure> failure;
    std::optional<RunPhase> trap;  // the trap that would take the failure
    bool hinted = false;           // the report holds a hint beyond what a run would say
    // A hint short enough for a failed run's line to end with ("try -C /srv/bbs").
    std::string runHint;
    // The files a run would read (or try to), by resolved name: what --watch follows.
    std::vector<std::string> filesRead;
};

// Reads fchron.cfg and scans the caller log with the run's own operations, and looks
// up the bulletin's place, to say what a run would find and do. Files are opened for
// reading only: nothing is created, changed or removed. Bytes from the files are
// shown safely. With a source for them, names not found get hints about drives.
// With records asked for, it says what the exclusions and the history are and which
// uploads a run would list.
CheckResult checkSetup(FileSystem& files, const HintSource* drives = nullptr,
                       const RecordCheck* records = nullptr);

}  // namespace fchron
