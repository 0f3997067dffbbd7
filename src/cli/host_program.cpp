#include "cli/host_program.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/failure_report.h"
#include "cli/preview_command.h"
#include "cli/setup_check.h"
#include "cli/visible_text.h"
#include "platform/discarded_output.h"
#include "platform/posix_clock.h"
#include "platform/posix_file_system.h"
#include "platform/posix_keyboard.h"
#include "platform/posix_standard_output.h"
#include "platform/posix_system_info.h"
#include "platform/posix_terminal.h"
#include "run/run_driver.h"

namespace fchron {

namespace {

constexpr int completed = 0;
constexpr int failed = 1;
constexpr int usageFailed = 2;

constexpr int standardOutputDescriptor = 1;
constexpr int standardErrorDescriptor = 2;
// No descriptor at all: neither side is a terminal, and nothing is drawn.
constexpr int noDescriptor = -1;

void writeTo(int descriptor, std::string_view text) {
    PosixStandardOutput(descriptor).write(text);
}

int usageError(std::string_view error) {
    writeTo(standardErrorDescriptor, usageErrorLine(error));
    return usageFailed;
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
int runBulletin(PosixFileSystem& files, bool quiet) {
    // The terminal outlives standard output, so that a terminal still taken at the
    // end is handed back after the last bytes held for it have gone out.
    PosixTerminal terminal(quiet ? noDescriptor : 0, quiet ? noDescriptor : 1);
    PosixStandardOutput standardOutput;
    DiscardedOutput nothingShown;
    PosixClock clock;
    PosixKeyboard keyboard;
    PosixSystemInfo system;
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
        writeTo(standardErrorDescriptor, failureLine(*outcome.failure, outcome.trappedBy));
        return failed;
    }
    return completed;
}

int runCheck(PosixFileSystem& files, bool quiet) {
    const CheckResult result = checkSetup(files);
    if (quiet) {
        if (result.failure) {
            writeTo(standardErrorDescriptor, failureLine(*result.failure, result.trap));
        }
    } else {
        std::string report;
        for (const std::string& line : result.lines) {
            report += line + "\n";
        }
        writeTo(standardOutputDescriptor, report);
    }
    return result.trap ? failed : completed;
}

int runPreview(PosixFileSystem& files, const std::optional<std::string>& file) {
    PosixStandardOutput out;
    PosixStandardOutput errors(standardErrorDescriptor);
    const bool useColour = PosixTerminal().standardOutputIsTerminal();
    return previewBulletin(files, file, useColour, out, errors);
}

int runRequest(const CommandLine& line) {
    switch (line.request) {
        case Request::Help:
            writeTo(standardOutputDescriptor, helpText());
            return completed;
        case Request::Version:
            writeTo(standardOutputDescriptor, versionText());
            return completed;
        case Request::UsageError:
            return usageError(line.usageError);
        default:
            break;
    }
    std::string error;
    const std::optional<DriveFolders> drives = driveFoldersOf(line, error);
    if (!drives) {
        return usageError(error);
    }
    PosixFileSystem files(*drives);
    switch (line.request) {
        case Request::Check:
            return runCheck(files, line.quiet);
        case Request::Preview:
            return runPreview(files, line.previewFile);
        default:
            return runBulletin(files, line.quiet);
    }
}

}  // namespace

int runFromCommandLine(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine line = parseCommandLine(arguments);
    if (line.request == Request::Run && !line.quiet) {
        return runRequest(line);  // the DOS program's run: whatever happens is its own
    }
    // An option's run says what went wrong and ends with 1, whatever it was.
    try {
        return runRequest(line);
    } catch (const std::bad_alloc&) {
        writeTo(standardErrorDescriptor, "fchron: Out of memory\n");
    } catch (const std::exception& error) {
        writeTo(standardErrorDescriptor, std::string("fchron: ") + error.what() + "\n");
    }
    return failed;
}

}  // namespace fchron
