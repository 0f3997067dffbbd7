/*
 * Dates a failed run's line and appends it to the file the command line names. When the append is
 * refused, the reason goes to standard error and the caller learns nothing of it, since logFailure
 * returns void.
 */
#include "cli/failure_log.h"

#include <array>

#include "cli/home_shorthand.h"
#include "cli/option_output.h"
#include "platform/host_examples.h"
#include "platform/log_file.h"
#include "text/visible_text.h"

namespace fchron {

std::string failureLogLine(std::time_t when, std::string_view failureLine) {
    std::array<char, 32> date{};
    const std::tm* local = std::localtime(&when);
    // The length is 0 when there is no local time or the text does not fit; the line then goes out
    // without date or space.
    const std::size_t length =
        local ? std::strftime(date.data(), date.size(), "%Y-%m-%d %H:%M:%S", local) : 0;
    std::string line(date.data(), length);
    line += length ? " " : "";
    line += failureLine;
    if (!line.ends_with('\n')) {
        line += '\n';
    }
    return line;
}

void logFailure(const CommandLine& line, std::string_view failureLine) {
    if (!line.logFile) {
        return;
    }
    const std::string refusal =
        appendToLogFile(*line.logFile, failureLogLine(std::time(nullptr), failureLine));
    if (!refusal.empty()) {
        writeTo(standardErrorStream,
                "fchron: cannot add to '" + visibleText(*line.logFile) + "': " + refusal +
                    homeShorthandNote(*line.logFile, hostExamples().homeWord) + "\n");
    }
}

}  // namespace fchron
