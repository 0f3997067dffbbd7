#include "cli/run_command.h"

#include "cli/option_output.h"
#include "platform/discarded_output.h"
#include "run/failure_report.h"
#include "run/run_driver.h"

namespace fchron {

int runBulletin(HostFileSystem& files, bool quiet, const TerminalEnvironment& environment) {
    const int drawnOn = quiet || !cursorAddressable(environment) ? noStream : standardOutputStream;
    // The terminal outlives standard output, so that a terminal still taken at the
    // end is handed back after the last bytes held for it have gone out.
    HostTerminal terminal(quiet ? noStream : standardInputStream, drawnOn);
    HostStandardOutput standardOutput;
    DiscardedOutput nothingShown;
    HostClock clock;
    HostKeyboard keyboard;
    HostSystemInfo system;
    Host host{files,    quiet ? static_cast<StandardOutput&>(nothingShown) : standardOutput,
              terminal, clock,
              keyboard, system};
    RunDriver driver(host);
    const int code = driver.startRun();
    standardOutput.flush();
    if (!quiet) {
        return code;
    }
    const RunOutcome& outcome = driver.outcome();
    if (outcome.failure) {
        writeTo(standardErrorStream, failureLine(*outcome.failure, outcome.trappedBy));
        return failed;
    }
    return completed;
}

}  // namespace fchron
