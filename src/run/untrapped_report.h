#pragma once

#include <string>

#include "failure/run_failure.h"

namespace fchron {

// The report of a failure no trap may take, as the bytes written to standard output:
// CR LF, the message, the location suffix (none after a start-up refusal), CR LF.
std::string untrappedReport(const RunFailure& failure);

}  // namespace fchron
