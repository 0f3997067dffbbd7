#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace fchron {

// The line --log adds for a failed run: the local date and time, then the line that
// --quiet writes to standard error ("2027-01-04 03:10:00 fchron: Fatal Error: ...").
std::string failureLogLine(std::time_t when, std::string_view failureLine);

// A failed run's line, dated, at the end of the --log file, if the command line names
// one; where it cannot be added, why, on standard error.
void logFailure(const CommandLine& line, std::string_view failureLine);

}  // namespace fchron
