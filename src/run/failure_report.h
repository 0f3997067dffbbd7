#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "failure/run_failure.h"
#include "platform/file_system.h"
#include "run/run_phase.h"

namespace fchron {

// Where a name led on the host, for a person: the host path found, or where the
// search stopped ("/srv/tribbs/mwork has no CALLERS.LOG"), with the entries that
// nearly answer the missing part. `resolvedName` gives the drive a name lacks.
std::string describeHostEntry(const HostEntry& entry, std::string_view resolvedName);

// A refusal for want of permission, in the host's words: "permission denied:
// /srv/bbs/tribbs/MWork (owner bbs, mode 700) cannot be read by uid 1501"; `done` is
// what the run may not do ("read", "written").
std::string describeRefusal(const HostEntry& entry, std::string_view done);

// A failure as one phrase for a person: what was done to which file, where its name
// led on the host, the failure's own message, and what else is known:
// "cannot open C:\TRIBBS\MWORK\CALLERS.LOG (/srv/tribbs/mwork has no CALLERS.LOG): File
// not found". Every byte of a name is shown safely.
std::string describeFailure(const RunFailure& failure);

// The one line, with its line end, that a run ended by a failure writes to standard
// error under --quiet: "fchron: " + the trap's message + ": " + the failure; for a
// failure no trap took, "fchron: " + the failure. A pointer, where given, ends it in
// parentheses: "(fchron --check says more)", "(try -C /srv/bbs)".
std::string failureLine(const RunFailure& failure, std::optional<RunPhase> trappedBy,
                        std::string_view pointer = {});

}  // namespace fchron
