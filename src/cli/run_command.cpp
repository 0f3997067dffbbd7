#include "cli/run_command.h"

#include <ctime>

#include "cli/check_command.h"
#include "cli/option_output.h"
#include "cli/record_request.h"
#include "cli/run_outputs.h"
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
    // The exclusions and the history are read before anything is shown or written.
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const PreparedRecords records = prepareRecords(line.records, now);
    if (!records.failureLine.empty()) {
        return RunEnd{failed, records.failureLine, true, {}};
    }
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
    if (const std::optional<RecordRequest> request =
            withOutputRecords(records.request, line.outputs, now)) {
        driver.askForRecords(*request);
    }
    if (line.watch) {
        driver.leaveOutKeyPrompt();
    }
    const int code = driver.startRun();
    standardOutput.flush();
    // The outputs beside the bulletin follow the run, after the terminal is handed back.
    HostOutputFiles outputFiles;
    const std::vector<std::string> outputFailures =
        writeRunOutputs(line.outputs, driver, now, outputFiles, standardOutput);
    standardOutput.flush();
    const RunOutcome& outcome = driver.outcome();
    if (!outcome.failure && driver.listed()) {
        // After the bulletin, and only after a run that wrote it.
        if (std::string refusal = rememberHistory(line.records, *driver.listed());
            !refusal.empty()) {
            return RunEnd{failed,
                          std::move(refusal),
                          true,
                          {driver.fileUse().read(), driver.fileUse().written()}};
        }
    }
    if (!outputFailures.empty()) {
        // Each output that could not be written, a line each; the others are written.
        std::string lines;
        for (const std::string& failure : outputFailures) {
            lines += failure;
        }
        return RunEnd{
            failed, std::move(lines), true, {driver.fileUse().read(), driver.fileUse().written()}};
    }
    if (!quiet && !line.watch && outcome.failure && outcome.trappedBy && consoleWindowOfItsOwn()) {
        // Started by a double click: the trap's message stays until a key closes the
        // window. (An untrapped failure has had the DOS program's own key prompt.)
        standardOutput.write(windowClosingPrompt);
        standardOutput.flush();
        keyboard.discardTyped();
        keyboard.waitForKey();
    }
    RunEnd end{quiet ? completed : code,
               std::nullopt,
               false,
               {driver.fileUse().read(), driver.fileUse().written()}};
    // The DOS program's run ends with its code; with the host's options, a failed run
    // ends with 1.
    const bool hostOptions = quiet || records.request || !line.outputs.outputs.empty();
    if (outcome.failure && (hostOptions || line.logFile || line.watch)) {
        end.failureLine =
            failureLine(*outcome.failure, outcome.trappedBy, checkPointer(files, line, drives));
        end.status = hostOptions ? failed : code;
    }
    return end;
}

}  // namespace fchron
