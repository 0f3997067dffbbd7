#include "cli/host_program.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check_command.h"
#include "cli/command_line.h"
#include "cli/failure_log.h"
#include "cli/home_shorthand.h"
#include "cli/option_output.h"
#include "cli/preview_command.h"
#include "cli/run_command.h"
#include "cli/terminal_environment.h"
#include "cli/units_command.h"
#include "cli/watch_command.h"
#include "platform/drive_folders.h"
#include "platform/host.h"
#include "platform/host_arguments.h"
#include "platform/host_examples.h"
#include "platform/log_file.h"
#include "platform/service_host.h"
#include "platform/terminal_type.h"
#include "platform/working_folder.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

int usageError(std::string_view error) {
    writeTo(standardErrorStream, usageErrorLine(error));
    return usageFailed;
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
            return "cannot change to '" + visibleText(folder) + "': " + refusal +
                   homeShorthandNote(folder, hostExamples().homeWord);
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
                    "' for --drive: '" + visibleText(drive.folder) + "' is not a folder" +
                    homeShorthandNote(drive.folder, hostExamples().homeWord);
            return std::nullopt;
        }
        drives[drive.letter] = *folder;
    }
    return drives;
}

// A failed run's line: on standard error under --quiet, and in the log.
int endRun(const CommandLine& line, const RunEnd& end) {
    if (end.failureLine) {
        if (line.quiet || end.offScreen) {
            writeTo(standardErrorStream, *end.failureLine);
        }
        // A line in the log for each failure the run names.
        std::string_view lines = *end.failureLine;
        while (!lines.empty()) {
            const std::size_t lineEnd = lines.find('\n');
            const std::string_view one = lines.substr(0, lineEnd);
            if (!one.empty()) {
                logFailure(line, one);
            }
            lines.remove_prefix(lineEnd == std::string_view::npos ? lines.size() : lineEnd + 1);
        }
    }
    return end.status;
}

// A -C or --drive the host refuses: a usage error, and the run's failure in the log.
int refuseSetUp(const CommandLine& line, std::string_view error) {
    logFailure(line, usageErrorLine(error));
    return usageError(error);
}

int runRequest(const CommandLine& line, const TerminalEnvironment& environment) {
    switch (line.request) {
        case Request::Help:
            return writeOutput(helpText());
        case Request::Version:
            return writeOutput(versionText());
        case Request::UsageError:
            return usageError(line.usageError);
        case Request::WriteUnits:
            if (const std::string refusal = serviceUnitsRefusal(); !refusal.empty()) {
                return usageError("--write-units is not available here: " + refusal);
            }
            break;
        default:
            break;
    }
    if (const std::optional<std::string> refusal = enterDirectories(line)) {
        return refuseSetUp(line, *refusal);
    }
    std::string error;
    const std::optional<DriveFolders> drives = driveFoldersOf(line, error);
    if (!drives) {
        return refuseSetUp(line, error);
    }
    HostFileSystem files(*drives);
    switch (line.request) {
        case Request::Check:
            return runCheck(files, line, *drives);
        case Request::Preview:
            return runPreview(files, line, environment);
        case Request::WriteUnits:
            return runWriteUnits(line, *drives);
        default:
            if (line.watch) {
                return watchCommand(line, environment, *drives);
            }
            return endRun(line, runBulletin(files, line, environment, *drives));
    }
}

}  // namespace

int runFromCommandLine(int argc, char* argv[]) {
    const std::vector<std::string> arguments = hostArguments(argc, argv);
    CommandLine line = parseCommandLine(arguments);
    if (line.logFile && !line.logFile->starts_with('~')) {
        // Named from where fchron was started, whatever -C enters. A '~' is kept to be
        // named where the file cannot be had.
        line.logFile = absoluteHostPath(*line.logFile);
    }
    const TerminalEnvironment environment{hostTerminalType(), variable("NO_COLOR")};
    if (line.request == Request::Run && !line.quiet && !line.records.any() && !line.watch) {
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
