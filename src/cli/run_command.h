#pragma once

#include "cli/terminal_environment.h"
#include "platform/host.h"

namespace fchron {

// The run of the DOS program. Quiet, it shows nothing (no terminal is drawn on, no
// key is waited for) and ends with 1 and one line on standard error after a failure.
// A terminal that cannot place its cursor is written to as a file is: the status as
// a stream, and no key waited for.
int runBulletin(HostFileSystem& files, bool quiet, const TerminalEnvironment& environment);

}  // namespace fchron
