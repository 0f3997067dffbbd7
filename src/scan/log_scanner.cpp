#include "scan/log_scanner.h"

#include <new>
#include <string_view>

#include "failure/run_failure.h"
#include "scan/caller_text.h"
#include "text/same_bytes.h"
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
const TextFinder findLoggedOn{loggedOn};
const TextFinder findOnAt{onAt};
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
void assignCaller(std::string_view name, std::string_view time, CallerContext& caller) {
    CallerText<callerRoom> safeName;
    CallerText<timeRoom> safeTime;
    caller.callerField.assign(callerCode, safeName.of(name));
    static_assert(timeCode.size() + timeRoom <= CallTime::capacity);
    caller.timeField.assign(timeCode, safeTime.of(time));
}

void applyLogOnRule(std::string_view line, std::int16_t p, ScanState& state) {
    // Both pieces are cut before either field is written, so a failure leaves the caller
    // as it was.
    const std::string_view name = leftPart(line, static_cast<std::int16_t>(p - 2));
    const std::string_view time = timeOfCall(line);
    assignCaller(name, time, state.caller);
    if (state.records) [[unlikely]] {
        state.records->noteCall(name, time, line);
    }
}

// The line, after its leading spaces, begins with exactly "Uploaded file:".
bool isUploadLine(std::string_view line) {
    return textEquals(leftPart(trimLeadingSpaces(line), 14), uploadedFile);
}

// The log-on rule, deferred: a log-on line's caller and time are made only when an
// upload line needs them, and a later log-on line replaces the one deferred. Most calls
// upload nothing, so this saves the rule's work on most log-on lines: about a sixth of
// the scan's time on a usual log. Where "logged on" leaves room for a name before it the
// rule cannot fail, so it may wait; a line with "logged on" at its start has the rule
// applied at once, and fails at its own line; so does a line that cannot be copied.
// A fast path: see doc/performance.md.
void deferLogOnRule(std::string_view line, std::int16_t p, ScanState& state) {
    DeferredLogOn& deferred = state.deferredLogOn;
    if (p >= 2) {
        try {
            deferred.copy.assign(line);
            deferred.line = deferred.copy;
            deferred.position = p;
            deferred.waiting = true;
            return;
        } catch (const std::bad_alloc&) {
            deferred.waiting = false;
        }
    }
    applyLogOnRule(line, p, state);
    deferred.waiting = false;
}

// Whether a line of the block is a log-on line and nothing else, whose rule can wait
// where the line lies: its first marked place begins "logged on", which is therefore
// the first, after the line's first byte, so that the rule cannot fail; and the line
// begins with neither a space nor the "U" of "Uploaded file:", as an upload line does.
// `place` is then the 0-based place of "logged on".
inline bool isLogOnLineOnly(std::string_view line, const LineSieve& sieve, std::size_t& place) {
    if (line.empty() || line.front() == ' ' || line.front() == uploadedFile.front() ||
        !sieve.firstMarkedPlace(line, place)) {
        return false;
    }
    return place != 0 && place != std::string_view::npos &&
           place + loggedOn.size() <= line.size() &&
           sameBytes(line.data() + place, loggedOn.data(), loggedOn.size());
}

// A log-on line of the block deferred where it lies, without a copy: the caller log's
// common log-on line.
void deferLogOnRuleInBlock(std::string_view line, std::size_t place, ScanState& state) {
    DeferredLogOn& deferred = state.deferredLogOn;
    deferred.line = line;
    deferred.position = static_cast<std::int16_t>(place + 1);
    deferred.waiting = true;
}

// The log-on rule on the line deferred, applied now.
void applyDeferredLogOn(ScanState& state) {
    DeferredLogOn& deferred = state.deferredLogOn;
    if (deferred.waiting) {
        deferred.waiting = false;
        applyLogOnRule(deferred.line, deferred.position, state);
    }
}

// Before the reader may read another block: a log-on line deferred where it lies in the
// block is copied, or, without the storage for a copy, has its rule applied now.
void copyDeferredLogOn(ScanState& state) {
    DeferredLogOn& deferred = state.deferredLogOn;
    if (deferred.waiting && deferred.line.data() != deferred.copy.data()) {
        try {
            deferred.copy.assign(deferred.line);
            deferred.line = deferred.copy;
        } catch (const std::bad_alloc&) {
            applyDeferredLogOn(state);
        }
    }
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

FixedField<21> fileFieldOf(std::string_view fileText) {
    FixedField<21> file;
    CallerText<fileRoom> safeFile;
    file.assign(fileCode, safeFile.of(fileText));
    return file;
}

// An upload line names the file from position 20 of the line as read, less its last character.
// In one piece: the records share its pieces, which the optimiser would then leave as calls.
// A fast path: see doc/performance.md.
[[gnu::flatten]] void applyUploadRule(std::string_view line, ScanState& state) {
    if (!isUploadLine(line)) {
        return;
    }
    const std::string_view rest = substring(line, 20, maxTextLength);
    const std::string_view fileText =
        leftPart(rest, static_cast<std::int16_t>(textLength(rest) - 1));
    const FixedField<21> file = fileFieldOf(fileText);
    applyDeferredLogOn(state);
    addEntry(file, state.caller, state.window);
    ++state.uploadCount;
    if (state.records) [[unlikely]] {
        state.records->addUpload(fileText);
    }
}

// findText(line, "logged on"): for a line in the block, from the places the sieve marked.
std::int16_t positionOfLoggedOn(std::string_view line, const LineSieve& sieve) {
    std::size_t place = 0;
    if (!sieve.firstPlaceInBlock(line, loggedOn, place)) {
        return findLoggedOn.findIn(line);
    }
    return place == std::string_view::npos ? 0 : static_cast<std::int16_t>(place + 1);
}

// Both rules on a line the sieve has not passed over. Log-on first: a line that is both
// takes its caller and time from itself.
[[gnu::noinline]] void applyRules(std::string_view line, ScanState& state) {
    const std::int16_t p = positionOfLoggedOn(line, state.sieve);
    if (p != 0) {
        deferLogOnRule(line, p, state);
    }
    applyUploadRule(line, state);
}

// A line in which the sieve has marked a place: a log-on line and nothing else is
// deferred where it lies; any other has both rules applied.
void scanMarkedLine(std::string_view line, ScanState& state) {
    std::size_t place = 0;
    if (isLogOnLineOnly(line, state.sieve, place)) {
        deferLogOnRuleInBlock(line, place, state);
        return;
    }
    applyRules(line, state);
}

// A line the sieve passes over contains neither rule's text: most lines of a log cost
// this look and no function call. A line that is a log-on line and nothing else is
// deferred where it lies.
// A fast path: see doc/performance.md.
[[gnu::always_inline]] inline void scanLineWhereItLies(std::string_view line, ScanState& state) {
    if (!state.sieve.mayContainText(line)) [[likely]] {
        return;
    }
    scanMarkedLine(line, state);
}

// The status of the lines scanned but not shown yet: their ticks and the count after
// each, shown in order. The screen shows nothing of a rule's work but the count, so the
// lines of a stretch in which the count stands are shown together: when the count
// changes, after a few dozen lines, so that a spinner on the display keeps turning, and
// at the end. Before the reader waits for more of the log, and before a failure goes
// on, everything due is shown: the lines before, and the tick of the line being read or
// scanned, which came before it.
class PendingStatus {
  public:
    PendingStatus(StatusScreen& screen, std::int64_t uploadCount)
        : screen_(screen), uploadCount_(uploadCount) {}

    void lineBegins() { lineBegun_ = true; }

    // The line's tick, unless shown already, and its count.
    // A fast path: see doc/performance.md.
    void lineEnds(std::int64_t uploadCount) {
        lineBegun_ = false;
        if (tickShown_) [[unlikely]] {
            tickShown_ = false;
            screen_.count(uploadCount);
            uploadCount_ = uploadCount;
            return;
        }
        if (uploadCount != uploadCount_ || pendingLines_ == mostPendingLines) {
            showPendingLines();
            uploadCount_ = uploadCount;
        }
        ++pendingLines_;
    }

    void showAllDue() {
        showPendingLines();
        if (lineBegun_ && !tickShown_) {
            screen_.tick();
            tickShown_ = true;
        }
    }

  private:
    static constexpr std::size_t mostPendingLines = 64;

    void showPendingLines() {
        screen_.tickAndCountLines(pendingLines_, uploadCount_);
        pendingLines_ = 0;
    }

    StatusScreen& screen_;
    // The count the pending lines show.
    std::int64_t uploadCount_;
    // Lines whose tick and count are still to be shown.
    std::size_t pendingLines_ = 0;
    bool lineBegun_ = false;
    bool tickShown_ = false;
};

// For the scan: shows the pending status before the reader waits, then tells the run's
// own notice.
class StatusBeforeWait {
  public:
    StatusBeforeWait(LineReader& files, PendingStatus& status)
        : files_(files), runNotice_(files.beforeWait()) {
        files_.setBeforeWait([this, &status] {
            status.showAllDue();
            if (runNotice_) {
                runNotice_();
            }
        });
    }
    ~StatusBeforeWait() { files_.setBeforeWait(runNotice_); }
    StatusBeforeWait(const StatusBeforeWait&) = delete;
    StatusBeforeWait& operator=(const StatusBeforeWait&) = delete;

  private:
    LineReader& files_;
    WaitNotice runNotice_;
};

}  // namespace

ScanState::ScanState() : sieve(loggedOn, uploadedFile) {}

void scanLine(std::string_view line, ScanState& state) {
    scanLineWhereItLies(line, state);
    applyDeferredLogOn(state);
}

void addEntryOf(const UploadRecord& record, UploadWindow& window) {
    CallerContext caller;
    if (record.caller) {
        assignCaller(*record.caller, record.time.value_or(ByteString()), caller);
    }
    addEntry(fileFieldOf(record.file), caller, window);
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
    BlockLines linesInBlock = files.blockLines(callerLogFile);
    PendingStatus status(screen, state.uploadCount);
    const StatusBeforeWait statusBeforeWait(files, status);
    // The line is looked at where it lies; nothing of it is kept but a log-on line
    // deferred, which is copied before the block may go.
    auto scanOneLine = [&](std::string_view line) {
        scanLineWhereItLies(line, state);
        status.lineEnds(state.uploadCount);
    };
    try {
        // The end test follows the body: even an empty log is read once, and that read
        // fails.
        do {
            status.lineBegins();
            scanOneLine(files.readLineView(callerLogFile));
            // A next line that lies whole in the block comes with its end test, found
            // data: most lines of a log come this way, without asking the reader.
            // A fast path: see doc/performance.md.
            // A line the sieve passes over cannot change the count, nor fail.
            linesInBlock.forEach([&](std::string_view line, std::size_t offset) {
                if (!state.sieve.mayContainTextAt(offset, line.size())) [[likely]] {
                    status.lineEnds(state.uploadCount);
                    return;
                }
                status.lineBegins();
                scanMarkedLine(line, state);
                status.lineEnds(state.uploadCount);
            });
            copyDeferredLogOn(state);
        } while (files.atEnd(callerLogFile) == 0);
    } catch (...) {
        applyDeferredLogOn(state);
        status.showAllDue();
        throw;
    }
    applyDeferredLogOn(state);
    status.showAllDue();
    files.closeAll();
}

}  // namespace fchron
