#include "scan/log_scanner.h"

#include <string_view>

#include "run/run_failure.h"
#include "text/string_ops.h"

namespace fchron {

using namespace StringOps;

namespace {

constexpr std::int16_t callerLogFile = 1;

// The texts the rules look for and the TriBBS colour codes that begin each field,
// made once: the rules run on every line of a log that may be very long.
constexpr std::string_view loggedOn = "logged on";
constexpr std::string_view onAt = " on at ";
constexpr std::string_view uploadedFile = "Uploaded file:";
constexpr std::string_view callerCode = "@X09";
constexpr std::string_view timeCode = "@X0C";
constexpr std::string_view fileCode = "@X0F";
constexpr std::string_view entryIndent = "     ";
constexpr TextFinder findLoggedOn{loggedOn};
constexpr TextFinder findOnAt{onAt};

// The rules below cut their pieces as views of the line where the string operations
// would copy them: the result is the same, and most lines of the log cost nothing
// but the searches. Where an operation would fail, the same failure is raised.

// leftPart(s, n): the first n bytes, fewer if s is shorter; a negative n is refused.
std::string_view leftPartOf(std::string_view s, int n) {
    if (n < 0) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return s.substr(0, static_cast<std::size_t>(n));
}

// substring(s, start, count) for a start of 1 or more and a count of 0 or more.
std::string_view substringOf(std::string_view s, int start, int count) {
    const auto offset = static_cast<std::size_t>(start - 1);
    if (offset >= s.size()) {
        return {};
    }
    return s.substr(offset, static_cast<std::size_t>(count));
}

// The 8 characters after " on at ", or from position 7 when it is absent. Its position
// plus 7 can pass the largest 16-bit position only beyond the end of a line, where
// nothing is left to take.
std::string_view timeOfCall(std::string_view line) {
    const int start = findOnAt.findIn(line) + 7;
    if (start > textLength(line)) {
        return {};
    }
    return substringOf(line, start, 8);
}

// A log-on line names the caller before "logged on", less the character just before it.
// findText has refused a line longer than 32767 bytes, so the caller's code and name
// together never pass the longest string either.
void applyLogOnRule(std::string_view line, CallerContext& caller) {
    const std::int16_t p = findLoggedOn.findIn(line);
    if (p == 0) {
        return;
    }
    // Both pieces are cut before either field is written, so a failure leaves the caller
    // as it was.
    const std::string_view name = leftPartOf(line, p - 2);
    const std::string_view time = timeOfCall(line);
    caller.callerField.assign(callerCode, name);
    static_assert(timeCode.size() + 8 <= CallTime::capacity);
    caller.timeField.assign(timeCode, time);
}

// textEquals(leftPart(trimLeadingSpaces(line), 14), "Uploaded file:"), looked at in
// place: this runs on every line, and trimming would copy each one.
bool isUploadLine(std::string_view line) {
    std::size_t spaces = 0;
    while (spaces < line.size() && line[spaces] == ' ') {
        ++spaces;
    }
    return line.substr(spaces).starts_with(uploadedFile);
}

// The entry is five spaces, the file field, the caller field and the time, joined as
// concat would join them; the longest string is the only limit concat could meet.
void addEntry(const FixedField<21>& file, const CallerContext& caller, UploadWindow& window) {
    const std::size_t length =
        entryIndent.size() + file.width + caller.callerField.width + caller.timeField.size();
    if (length > static_cast<std::size_t>(maxTextLength)) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    window.addJoined(
        {entryIndent, file.view(), caller.callerField.view(), caller.timeField.view()});
}

// An upload line names the file from position 20 of the line as read, less its last character.
void applyUploadRule(std::string_view line, ScanState& state) {
    if (!isUploadLine(line)) {
        return;
    }
    const std::string_view rest = substringOf(line, 20, maxTextLength);
    FixedField<21> file;
    file.assign(fileCode, leftPartOf(rest, static_cast<int>(rest.size()) - 1));
    addEntry(file, state.caller, state.window);
    state.fileField = file;
    ++state.uploadCount;
}

}  // namespace

void scanLine(std::string_view line, ScanState& state) {
    // Log-on first: a line that is both takes its caller and time from itself.
    applyLogOnRule(line, state.caller);
    applyUploadRule(line, state);
}

void scanCallerLog(const ByteString& callersLogPath, LineReader& files, StatusScreen& screen,
                   ScanState& state) {
    files.openForInput(callersLogPath, callerLogFile);
    // The end test follows the body: even an empty log is read once, and that read fails.
    do {
        screen.tick();
        // The line is looked at where it lies; nothing of it is kept beyond the rules.
        scanLine(files.readLineView(callerLogFile), state);
        screen.count(state.uploadCount);
    } while (files.atEnd(callerLogFile) == 0);
    files.closeAll();
}

}  // namespace fchron
