#include "scan/log_scanner.h"

#include <algorithm>
#include <string_view>

#include "text/string_ops.h"

namespace fchron {

using namespace StringOps;

namespace {

constexpr std::int16_t callerLogFile = 1;

// The texts the rules look for and the TriBBS colour codes that begin each field,
// made once: the rules run on every line of a log that may be very long.
const ByteString loggedOn = "logged on";
const ByteString onAt = " on at ";
const ByteString uploadedFile = "Uploaded file:";
const ByteString callerCode = "@X09";
const ByteString timeCode = "@X0C";
const ByteString fileCode = "@X0F";
const ByteString entryIndent = "     ";

// The 8 characters after " on at ", or from position 7 when it is absent. Its position
// plus 7 can pass the largest 16-bit position only beyond the end of a line, where
// nothing is left to take.
ByteString timeOfCall(const ByteString& line) {
    const int start = findText(line, onAt) + 7;
    if (start > textLength(line)) {
        return ByteString();
    }
    return substring(line, static_cast<std::int16_t>(start), 8);
}

// A log-on line names the caller before "logged on", less the character just before it.
void applyLogOnRule(const ByteString& line, CallerContext& caller) {
    const std::int16_t p = findText(line, loggedOn);
    if (p == 0) {
        return;
    }
    // Both values are made before either is stored, so a failure leaves the caller as it was.
    const ByteString name = concat(callerCode, leftPart(line, static_cast<std::int16_t>(p - 2)));
    ByteString time = concat(timeCode, timeOfCall(line));
    assignFixed(caller.callerField, name);
    caller.timeField.swap(time);
}

// textEquals(leftPart(trimLeadingSpaces(line), 14), "Uploaded file:"), looked at in
// place: this runs on every line, and trimming would copy each one.
bool isUploadLine(const ByteString& line) {
    std::string_view words(line);
    words.remove_prefix(std::min(words.find_first_not_of(' '), words.size()));
    return words.substr(0, uploadedFile.size()) == uploadedFile;
}

std::int16_t nextCount(std::int16_t count) {
    // A signed 16-bit count: one past 32767 is -32768.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(count) + 1u);
}

// An upload line names the file from position 20 of the line as read, less its last character.
void applyUploadRule(const ByteString& line, ScanState& state) {
    if (!isUploadLine(line)) {
        return;
    }
    const ByteString rest = substring(line, 20, maxTextLength);
    FixedField<21> file;
    assignFixed(file,
                concat(fileCode, leftPart(rest, static_cast<std::int16_t>(textLength(rest) - 1))));
    const ByteString entry =
        concat(concat(concat(entryIndent, fixedText(file)), fixedText(state.caller.callerField)),
               state.caller.timeField);
    state.window.add(entry);
    state.fileField = file;
    state.uploadCount = nextCount(state.uploadCount);
}

}  // namespace

void scanLine(const ByteString& line, ScanState& state) {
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
        const ByteString line = files.readLine(callerLogFile);
        scanLine(line, state);
        screen.count(state.uploadCount);
    } while (files.atEnd(callerLogFile) == 0);
    files.closeAll();
}

}  // namespace fchron
