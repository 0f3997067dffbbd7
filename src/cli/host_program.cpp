#include "cli/host_program.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/failure_report.h"
#include "cli/output_check.h"
#include "cli/preview_command.h"
#include "cli/record_request.h"
#include "cli/run_outputs.h"
#include "cli/setup_check.h"
#include "cli/setup_hints.h"
#include "cli/terminal_environment.h"
#include "cli/visible_text.h"
#include "platform/discarded_output.h"
#include "platform/drive_folders.h"
#include "platform/host.h"
#include "platform/host_arguments.h"
#include "platform/host_file.h"
#include "platform/terminal_type.h"
#include "platform/working_folder.h"
#include "run/run_driver.h"

namespace fchron {

namespace {

constexpr int completed = 0;
constexpr int failed = 1;
constexpr int usageFailed = 2;

void writeTo(int stream, std::string_view text) {
    HostStandardOutput(stream).write(text);
}

int usageError(std::string_view error) {
    writeTo(standardErrorStream, usageErrorLine(error));
    return usageFailed;
}

// An option's output handed over, as GNU programs check it at the end: output that
// the host refused (a full disk, a closed standard output) ends with 1 and says why.
int finishOutput(HostStandardOutput& out, int status) {
    out.flush();
    const std::string refusal = out.writeFailure();
    if (refusal.empty()) {
        return status;
    }
    writeTo(standardErrorStream, "fchron: write error: " + refusal + "\n");
    return failed;
}

int writeOutput(std::string_view text) {
    HostStandardOutput out;
    out.write(text);
    return finishOutput(out, completed);
}

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// -C: each folder entered in turn, before any name is looked up; the reason when one
// cannot be, a usage error as a --drive folder that is no folder is.
std::optional<std::string> enterDirectories(const CommandLine& line) {
    for (const std::string& folder : line.directories) {
        const std::string refusal = enterFolder(folder);
        if (!refusal.empty()) {
            return "cannot change to '" + visibleText(folder) + "': " + refusal;
        }
    }
    return std::nullopt;
}

// The folders --drive names, made absolute; a DIR that is no folder is a usage error.
std::optional<DriveFolders> driveFoldersOf(const CommandLine& line, std::string& error) {
    DriveFolders drives;
    for (const DriveOption& drive : line.drives) {
        const std::optional<std::string> folder = hostFolderOf(drive.folder);
        if (!folder) {
            error = "bad value '" + visibleText(std::string(1, drive.letter) + "=" + drive.folder) +
                    "' for --drive: '" + visibleText(drive.folder) + "' is not a folder";
            return std::nullopt;
        }
        drives[drive.letter] = *folder;
    }
    return drives;
}

// The run of the DOS program. Quiet, it shows nothing (no terminal is drawn on, no
// key is waited for) and ends with 1 and one line on standard error after a failure.
// A terminal that cannot place its cursor is written to as a file is: the status as
// a stream, and no key waited for. The outputs beside the bulletin follow the run,
// each that fails named on standard error, after the terminal is handed back.
int runBulletin(HostFileSystem& files, const CommandLine& line,
                const TerminalEnvironment& environment) {
    const bool quiet = line.quiet;
    // The exclusions and the history are read before anything is shown or written.
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const PreparedRecords records = prepareRecords(line.records, now);
    if (!records.failureLine.empty()) {
        writeTo(standardErrorStream, records.failureLine);
        return failed;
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
    const int code = driver.startRun();
    standardOutput.flush();
    HostOutputFiles outputFiles;
    const std::vector<std::string> outputFailures =
        writeRunOutputs(line.outputs, driver, now, outputFiles, standardOutput);
    standardOutput.flush();
    for (const std::string& failure : outputFailures) {
        writeTo(standardErrorStream, failure);
    }
    const RunOutcome& outcome = driver.outcome();
    if (!outcome.failure && driver.listed()) {
        // After the bulletin, and only after a run that wrote it.
        if (const std::string refusal = rememberHistory(line.records, *driver.listed());
            !refusal.empty()) {
            writeTo(standardErrorStream, refusal);
            return failed;
        }
    }
    if (!outputFailures.empty()) {
        return failed;
    }
    if (!quiet) {
        // The DOS program's run ends with its code; with the host's options, a failed
        // run ends with 1.
        const bool hostOptions = records.request || !line.outputs.outputs.empty();
        return hostOptions && outcome.failure ? failed : code;
    }
    if (outcome.failure) {
        writeTo(standardErrorStream, failureLine(*outcome.failure, outcome.trappedBy));
        return failed;
    }
    return completed;
}

// Hints about drives look for a drive's folder from the working folder up, each
// tried as a run would try it.
DriveHintSource driveHintSource(const CommandLine& line, const DriveFolders& drives) {
    DriveHintSource source;
    for (const DriveOption& drive : line.drives) {
        source.givenDrives += drive.letter;
    }
    source.foldersAbove = workingFolderAndAbove();
    source.lookUpOnDrive = [&drives](char letter, const std::string& folder,
                                     const std::string& resolvedName) {
        DriveFolders tried = drives;
        tried[letter] = folder;
        return HostFileSystem(tried).lookUp(resolvedName);
    };
    return source;
}

int runCheck(HostFileSystem& files, const CommandLine& line, const DriveFolders& drives) {
    const DriveHintSource hints = driveHintSource(line, drives);
    const PreparedRecords records = prepareRecords(line.records, std::time(nullptr));
    if (!records.failureLine.empty()) {
        writeTo(standardErrorStream, records.failureLine);
        return failed;
    }
    std::optional<RecordCheck> recordCheck;
    if (records.request) {
        recordCheck.emplace(RecordCheck{*records.request, line.records.historyFile,
                                        line.records.historyFile
                                            ? forecastHostReplacement(*line.records.historyFile)
                                            : std::string()});
    }
    CheckResult result = checkSetup(files, &hints, recordCheck ? &*recordCheck : nullptr);
    const bool historyRefused = recordCheck && !recordCheck->historyRefusal.empty();
    if (historyRefused && !result.trap) {
        result.lines.push_back("Then it would end with status 1: the history cannot be written.");
    }
    HostOutputFiles outputFiles;
    const OutputCheck outputs = checkOutputs(line.outputs, outputFiles);
    // Before the last line, which names the outcome.
    result.lines.insert(result.lines.end() - 1, outputs.lines.begin(), outputs.lines.end());
    const int status =
        result.trap || historyRefused || !outputs.failures.empty() ? failed : completed;
    if (line.quiet) {
        if (result.failure) {
            writeTo(standardErrorStream, failureLine(*result.failure, result.trap));
        } else if (historyRefused) {
            writeTo(standardErrorStream, "fchron: cannot write the history '" +
                                             visibleText(*line.records.historyFile) +
                                             "': " + recordCheck->historyRefusal + "\n");
        }
        for (const std::string& failure : outputs.failures) {
            writeTo(standardErrorStream, "fchron: a run could not write " + failure + "\n");
        }
        return status;
    }
    std::string report;
    for (const std::string& reportLine : result.lines) {
        report += reportLine + "\n";
    }
    HostStandardOutput out;
    out.write(report);
    return finishOutput(out, status);
}

int runPreview(HostFileSystem& files, const CommandLine& line,
               const TerminalEnvironment& environment) {
    HostStandardOutput out;
    HostStandardOutput errors(standardErrorStream);
    const bool useColour =
        previewInColour(line.colour, HostTerminal().standardOutputIsTerminal(), environment);
    return finishOutput(out, previewBulletin(files, line.previewFile, useColour, out, errors));
}

int runRequest(const CommandLine& line, const TerminalEnvironment& environment) {
    switch (line.request) {
        case Request::Help:
            return writeOutput(helpText());
        case Request::Version:
            return writeOutput(versionText());
        case Request::UsageError:
            return usageError(line.usageError);
        default:
            break;
    }
    if (const std::optional<std::string> refusal = enterDirectories(line)) {
        return usageError(*refusal);
    }
    std::string error;
    const std::optional<DriveFolders> drives = driveFoldersOf(line, error);
    if (!drives) {
        return usageError(error);
    }
    HostFileSystem files(*drives);
    switch (line.request) {
        case Request::Check:
            return runCheck(files, line, *drives);
        case Request::Preview:
            return runPreview(files, line, environment);
        default:
            return runBulletin(files, line, environment);
    }
}

}  // namespace

int runFromCommandLine(int argc, char* argv[]) {
    const std::vector<std::string> arguments = hostArguments(argc, argv);
    const CommandLine line = parseCommandLine(arguments);
    const TerminalEnvironment environment{hostTerminalType(), variable("NO_COLOR")};
    if (line.request == Request::Run && !line.quiet && !line.records.any()) {
        // The DOS program's run: whatever happens is its own.
        return runRequest(line, environment);
    }
    // An option's run says what went wrong and ends with 1, whatever it was.
    try {
        return runRequest(line, environment);
    } catch (const std::bad_alloc&) {
        writeTo(standardErrorStream, "fchron: Out of memory\n");
    } catch (const std::exception& error) {
        writeTo(standardErrorStream, std::string("fchron: ") + error.what() + "\n");
    }
    return failed;
}

}  // namespace fchron
