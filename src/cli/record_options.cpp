/*
 * Collects the options that choose the listed uploads and words their usage errors.
 * takeRecordOption only stores the values, in command-line order; no file is opened here, so a
 * wrong path shows up later. An empty result means that the value was taken.
 */
#include "cli/record_options.h"

#include "cli/usage_error.h"

namespace fchron {

namespace {

// The wording completes the sentence of optionNeeds, so a bare --history ends in "a file, as in
// --history /var/lib/fchron/history.jsonl".
constexpr std::string_view example(RecordOption option) {
    switch (option) {
        case RecordOption::ExcludeCaller:
            return "a name, as in --exclude-caller 'Sysop'";
        case RecordOption::ExcludeCallersFrom:
            return "a file, as in --exclude-callers-from /etc/fchron/hidden";
        case RecordOption::ExcludeFile:
            return "a pattern, as in --exclude-file '*.TIC'";
        case RecordOption::History:
            return "a file, as in --history /var/lib/fchron/history.jsonl";
    }
    return {};
}

}  // namespace

std::string takeRecordOption(RecordOption option, const std::optional<std::string>& value,
                             const std::string& shownAs, RecordOptions& options) {
    // An empty name is accepted for --exclude-caller alone; --exclude-file '' or --history '' is
    // treated like a missing value. The test for a value comes first, since the cases below read
    // it unchecked.
    if (!value || (value->empty() && option != RecordOption::ExcludeCaller)) {
        return optionNeeds(shownAs, example(option));
    }
    switch (option) {
        case RecordOption::ExcludeCaller:
            options.excludedCallers.push_back(*value);
            break;
        case RecordOption::ExcludeCallersFrom:
            options.callerFiles.push_back(*value);
            break;
        case RecordOption::ExcludeFile:
            options.filePatterns.push_back(*value);
            break;
        case RecordOption::History:
            // One history per run: the other options add to a list, while a second --history is
            // refused and the first path stays.
            if (options.historyFile) {
                return optionGivenTwice(shownAs);
            }
            options.historyFile = *value;
            break;
    }
    return {};
}

std::string_view recordOptionsHelp() {
    return "      --exclude-caller NAME  leave the uploads of the caller NAME out of the\n"
           "                         bulletin (repeatable; letter case and outer spaces\n"
           "                         do not count)\n"
           "      --exclude-callers-from FILE  the same for each name in FILE, one a\n"
           "                         line; blank lines and lines beginning ';' skipped\n"
           "      --exclude-file PATTERN  leave out the files PATTERN answers, with the\n"
           "                         DOS wildcards * and ?, as '*.TIC' (repeatable)\n"
           "      --history FILE   remember the newest uploads in FILE, so that the\n"
           "                         bulletin keeps twelve after the caller log is\n"
           "                         trimmed or purged; FILE is read, then replaced\n"
           "                         (these four go with a run and with --check)\n";
}

}  // namespace fchron
