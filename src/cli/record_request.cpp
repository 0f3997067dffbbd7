/*
 * Reads what the record options name before a run and writes the history back after it.
 * prepareRecords stops at the first file it cannot use and returns a failure line instead of a
 * request; runBulletin ends on that line before its driver starts. rememberHistory later replaces
 * the same history file with the uploads the run remembers.
 */
#include "cli/record_request.h"

#include "cli/history_file.h"
#include "platform/host_file.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

// No list of names or history comes near this; a larger file is none.
constexpr std::size_t largestOptionFile = 16 * 1024 * 1024;

std::string quoted(std::string_view text) {
    return singleQuotedVisibleText(text);
}

std::string cannotRead(const std::string& what, const std::string& path,
                       const HostFileContents& contents) {
    return "fchron: cannot read " + what + quoted(path) + ": " +
           (contents.tooLarge ? "larger than " + std::to_string(largestOptionFile) + " bytes"
                              : contents.error) +
           "\n";
}

}  // namespace

PreparedRecords prepareRecords(const RecordOptions& options, std::int64_t now) {
    // Neither a request nor a failure line: the caller goes on without records of this kind.
    if (!options.any()) {
        return {};
    }
    RecordRequest request;
    request.now = now;
    request.shapesBulletin = true;
    for (const std::string& name : options.excludedCallers) {
        request.exclusions.excludeCaller(name);
    }
    for (const std::string& path : options.callerFiles) {
        const HostFileContents contents = readHostFile(path, largestOptionFile);
        if (contents.tooLarge || !contents.error.empty()) {
            return {std::nullopt, cannotRead("the callers to leave out from ", path, contents)};
        }
        // Names from a file go through the same excludeCaller as those from the command line, so
        // both are matched alike.
        for (const ByteString& name : namesOfExclusionFile(contents.bytes)) {
            request.exclusions.excludeCaller(name);
        }
    }
    for (const std::string& pattern : options.filePatterns) {
        request.exclusions.excludeFile(pattern);
    }
    if (options.historyFile) {
        request.hasHistory = true;
        const HostFileContents contents = readHostFile(*options.historyFile, largestOptionFile);
        // Asked before the error test, so that a missing file is not reported as unreadable.
        // hasHistory is already set, which tells this case from a run without --history.
        if (contents.missing) {
            return {std::move(request), {}};  // the first run: an empty history
        }
        if (contents.tooLarge || !contents.error.empty()) {
            return {std::nullopt, cannotRead("the history ", *options.historyFile, contents)};
        }
        HistoryReading reading = parseHistory(contents.bytes);
        // A file that does not parse ends the matter here, before rememberHistory could replace
        // it.
        if (!reading.history) {
            return {std::nullopt, "fchron: " + quoted(*options.historyFile) +
                                      " is no history of fchron's: " + reading.error + "\n"};
        }
        request.history = std::move(*reading.history);
    }
    return {std::move(request), {}};
}

std::string rememberHistory(const RecordOptions& options, const ListedUploads& listed) {
    if (!options.historyFile) {
        return {};
    }
    const std::string refusal =
        replaceHostFile(*options.historyFile, historyText(listed.remembered));
    if (refusal.empty()) {
        return {};
    }
    return "fchron: cannot write the history " + quoted(*options.historyFile) + ": " + refusal +
           "\n";
}

}  // namespace fchron
