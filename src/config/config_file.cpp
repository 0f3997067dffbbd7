/*
 * Reads the three lines of fchron.cfg into a RunConfig and explains a file that is too short.
 * openConfig must come before loadConfig on the same reader, as the two share one file number.
 */
#include "config/config_file.h"

#include <string>

#include "failure/run_failure.h"
#include "platform/host_examples.h"
#include "text/plural.h"
#include "text/string_ops.h"

namespace fchron {

namespace {
constexpr std::int16_t configFileNumber = 1;
}

void openConfig(LineReader& files) {
    files.openForInput("fchron.cfg", configFileNumber);
}

RunConfig loadConfig(LineReader& files) {
    RunConfig config;
    // Counts the lines completed, so that the note can say how many were there when the end came.
    int linesRead = 0;
    try {
        config.bbsName = files.readLine(configFileNumber);
        ++linesRead;
        config.tribbsDir = files.readLine(configFileNumber);
        ++linesRead;
        // Appended as it stands: a trailing backslash on line 2 doubles, spaces stay inside.
        config.callersLogPath = StringOps::concat(config.tribbsDir, "\\mwork\\callers.log");
        config.bulletinPath = files.readLine(configFileNumber);
        ++linesRead;
    } catch (RunFailure& failure) {
        if (failure.number() == failure::InputPastEndOfFile) {
            // A file with LF alone is not split, so its text lands in one value with the LFs
            // inside: "A\nB\nC\n" counts as 1 line.
            const bool lineFeedsAlone = config.bbsName.find('\n') != ByteString::npos ||
                                        config.tribbsDir.find('\n') != ByteString::npos;
            failure.addNote(shortConfigNote(linesRead, lineFeedsAlone));
        }
        // Rethrown with its note. The file is still open here, so the caller has to close it.
        throw;
    }
    files.closeAll();
    return config;
}

std::string shortConfigNote(int linesFound, bool lineFeedsAlone) {
    std::string note =
        plural(static_cast<std::uint64_t>(linesFound), "line", "lines") + " found, 3 needed";
    if (lineFeedsAlone) {
        note += "; its lines end with LF alone, and CR LF is needed: " +
                std::string(hostExamples().lineEndFix);
    }
    return note;
}

}  // namespace fchron
