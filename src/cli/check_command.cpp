/*
 * Tries out what a run would meet and turns the findings into a report and an exit status.
 * runCheck gathers lines about the setup, the watched files, the history and the outputs into one
 * list whose last line names the outcome, so the order in which the groups go in matters.
 * checkPointer puts the same setup check to work after a failed run and keeps only a short hint of
 * it. Both get their hints through hintSource, which borrows the caller's drive folders.
 */
#include "cli/check_command.h"

#include <ctime>
#include <optional>
#include <string>

#include "check/setup_check.h"
#include "check/setup_hints.h"
#include "cli/option_output.h"
#include "cli/output_check.h"
#include "cli/record_request.h"
#include "cli/watch_command.h"
#include "platform/host_file.h"
#include "platform/working_folder.h"
#include "run/failure_report.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

// The hints look for a drive's folder from the working folder up, and for fchron.cfg
// near it, each tried as a run would try it.
HintSource hintSource(const CommandLine& line, const DriveFolders& drives) {
    HintSource source;
    for (const DriveOption& drive : line.drives) {
        source.givenDrives += drive.letter;
    }
    source.foldersAbove = workingFolderAndAbove();
    // The lambda holds a reference to drives, so the HintSource must not outlive the caller's
    // object; both users keep it in a local variable.
    source.lookUpOnDrive = [&drives](char letter, const std::string& folder,
                                     const std::string& resolvedName) {
        // A copy takes the trial folder, so one guess neither changes the real drives nor carries
        // over into the next lookup.
        DriveFolders tried = drives;
        tried[letter] = folder;
        return HostFileSystem(tried).lookUp(resolvedName);
    };
    return source;
}

}  // namespace

std::string checkPointer(HostFileSystem& files, const CommandLine& line,
                         const DriveFolders& drives) {
    const HintSource hints = hintSource(line, drives);
    const CheckResult checked = checkSetup(files, &hints);
    if (!checked.runHint.empty()) {
        return checked.runHint;
    }
    return checked.hinted ? "fchron --check says more" : "";
}

int runCheck(HostFileSystem& files, const CommandLine& line, const DriveFolders& drives) {
    const HintSource hints = hintSource(line, drives);
    const PreparedRecords records = prepareRecords(line.records, std::time(nullptr));
    // Record options that cannot be prepared end the check here, before the setup is looked at and
    // without a report.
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
    // Without a record request the check gets a null pointer. recordCheck has to stay alive past
    // this call, since its historyRefusal is read further down.
    CheckResult result = checkSetup(files, &hints, recordCheck ? &*recordCheck : nullptr);
    if (line.watch) {
        const std::vector<std::string> watched =
            watchCheckLines(drives, result.filesRead, line.records);
        result.lines.insert(result.lines.end() - (result.lines.empty() ? 0 : 1), watched.begin(),
                            watched.end());
    }
    const bool historyRefused = recordCheck && !recordCheck->historyRefusal.empty();
    // Pushed after the watch lines and before the outputs go in, so this becomes the last line,
    // the one the outputs are placed ahead of.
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
        // One line covers the setup or else the history, the setup first; each failed output then
        // adds a line of its own.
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

}  // namespace fchron
