#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fchron {

// The options that choose which uploads the bulletin lists: --exclude-caller NAME,
// --exclude-callers-from FILE, --exclude-file PATTERN (each repeatable) and
// --history FILE.
struct RecordOptions {
    std::vector<std::string> excludedCallers;
    std::vector<std::string> callerFiles;  // host paths
    std::vector<std::string> filePatterns;
    std::optional<std::string> historyFile;  // a host path

    bool any() const {
        return !excludedCallers.empty() || !callerFiles.empty() || !filePatterns.empty() ||
               historyFile;
    }
};

enum class RecordOption { ExcludeCaller, ExcludeCallersFrom, ExcludeFile, History };

// Takes the option's value (none: it was missing); the usage error, or an empty text.
std::string takeRecordOption(RecordOption option, const std::optional<std::string>& value,
                             const std::string& shownAs, RecordOptions& options);

// Their lines of --help.
std::string_view recordOptionsHelp();

}  // namespace fchron
