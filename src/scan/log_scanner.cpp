#include "scan/log_scanner.h"

#include <string_view>

#include "failure/run_failure.h"
#include "scan/caller_text.h"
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
// What of the caller's name and of the file text fits beside its colour code.
constexpr std::size_t callerRoom = FixedField<28>::width - callerCode.size();
constexpr std::size_t fileRoom = FixedField<21>::width - fileCode.size();
constexpr std::size_t timeRoom = 8;

// The 8 characters after " on at ", or from position 7 when it is absent. Its position
// plus 7 can pass the largest 16-bit position only beyond the end of a line, where
// nothing is left to take.
std::string_view timeOfCall(std::string_view line) {
    const int start = findOnAt.findIn(line) + 7;
    if (start > textLength(line)) {
        return {};
    }
    return substring(line, static_cast<std::int16_t>(start), 8);
}

// A log-on line names the caller before "logged on", at p, less the character just
// before it. findText has refused a line longer than 32767 bytes, so the caller's code
// and name together never pass the longest string either.
void applyLogOnRule(std::string_view line, std::int16_t p, CallerContext& caller) {
    // Both pieces are cut before either field is written, so a failure leaves the caller
    // as it was.
    const std::string_view name = leftPart(line, static_cast<std::int16_t>(p - 2));
    const std::string_view time = timeOfCall(line);
    CallerText<callerRoom> safeName;
    CallerText<timeRoom> safeTime;
    caller.callerField.assign(callerCode, safeName.of(name));
    static_assert(timeCode.size() + timeRoom <= CallTime::capacity);
    caller.timeField.assign(timeCode, safeTime.of(time));
}

// The line, after its leading spaces, begins with exactly "Uploaded file:".
bool isUploadLine(std::string_view line) {
    return textEquals(leftPart(trimLeadingSpaces(line), 14), uploadedFile);
}

// The entry is five spaces, the file field, the caller field and the time, joined as
// concat would join them; the longest string is the only limit concat could meet.
void addEntry(const FixedField<21>& file, const CallerContext& caller, UploadWindow& window) {
    const std::size_t length =
        entryIndent.size() + file.width + caller.callerField.width + caller.timeField.size();
    if (length > static_cast<std::size_t>(maxTextLength)) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    window.add({entryIndent, file.text(), caller.callerField.text(), caller.timeField.text()});
}

// An upload line names the file from position 20 of the line as read, less its last character.
void applyUploadRule(std::string_view line, ScanState& state) {
    if (!isUploadLine(line)) {
        return;
    }
    const std::string_view rest = substring(line, 20, maxTextLength);
    FixedField<21> file;
    CallerText<fileRoom> safeFile;
    file.assign(fileCode,
                safeFile.of(leftPart(rest, static_cast<std::int16_t>(textLength(rest) - 1))));
    addEntry(file, state.caller, state.window);
    ++state.uploadCount;
}

}  // namespace

ScanState::ScanState() : sieve(loggedOn, uploadedFile) {}

namespace {

// Both rules on a line the sieve has not passed over. Log-on first: a line that is both
// takes its caller and time from itself.
[[gnu::noinline]] void applyRules(std::string_view line, ScanState& state) {
    const std::int16_t p = findLoggedOn.findIn(line);
    if (p != 0) {
        applyLogOnRule(line, p, state.caller);
    }
    applyUploadRule(line, state);
}

// A line the sieve passes over holds neither rule's text: most lines of a log cost
// this look and no call.
[[gnu::always_inline]] inline void scanLineInPlace(std::string_view line, ScanState& state) {
    if (state.sieve.mayHoldRuleText(line)) {
        applyRules(line, state);
    }
}

}  // namespace

void scanLine(std::string_view line, ScanState& state) {
    scanLineInPlace(line, state);
}

bool isLogOnLine(std::string_view line) {
    return findLoggedOn.findIn(line) != 0;
}

void scanCallerLog(const ByteString& callersLogPath, LineReader& files, StatusScreen& screen,
                   ScanState& state) {
    files.openForInput(callersLogPath, callerLogFile);
    files.watchBlocks(callerLogFile, state.sieve);
    // However the scan ends.
    struct BlockForgotten {
        LineSieve& sieve;
        ~BlockForgotten() { sieve.forgetBlock(); }
    } forgotten{state.sieve};
    HeldLines heldLines = files.heldLines(callerLogFile);
    std::string_view line;
    bool held = false;
    // The end test follows the body: even an empty log is read once, and that read fails.
    do {
        screen.tick();
        // The line is looked at where it lies; nothing of it is kept beyond the rules.
        if (!held) {
            line = files.readLineView(callerLogFile);
        }
        scanLineInPlace(line, state);
        screen.count(state.uploadCount);
        // A next line held whole in the block comes with its end test, found data: most
        // lines of a log come this way, without a call of the reader.
        held = heldLines.take(line);
    } while (held || files.atEnd(callerLogFile) == 0);
    files.closeAll();
}

}  // namespace fchron
