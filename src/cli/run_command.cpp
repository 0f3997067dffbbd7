#include "cli/run_command.h"

#include "cli/check_command.h"
#include "cli/option_output.h"
#include "platform/console_window.h"
#include "platform/discarded_output.h"
#include "run/failure_report.h"
#include "run/run_driver.h"

namespace fchron {

namespace {
constexpr std::string_view windowClosingPrompt = "\r\nPress any key to close this window.\r\n";
}  // namespace

RunEnd runBulletin(HostFileSystem& files, const CommandLine& line,
                   const TerminalEnvironment& environment, const DriveFolders& drives) {
    const bool quiet = line.quiet;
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
    const RunOutcome& outcome = driver.outcome();
    if (!quiet && outcome.failure && outcome.trappedBy && consoleWindowOfItsOwn()) {
        // Started by a double click: the trap's message stays until a key closes the
        // window. (An untrapped failure has had the DOS program's own key prompt.)
        standardOutput.write(windowClosingPrompt);
        standardOutput.flush();
        keyboard.discardTyped();
        keyboard.waitForKey();
    }
    RunEnd end{quiet ? completed : code, std::nullopt};
    if (outcome.failure && (quiet || line.logFile)) {
        end.failureLine =
            failureLine(*outcome.failure, outcome.trappedBy, checkPointer(files, line, drives));
        end.status = quiet ? failed : code;
    }
    return end;
}

}  // namespace fchron
