#include "scan/log_scanner.h"

#include <new>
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

// The log-on rule, held: where "logged on" leaves room for a name before it, the rule
// cannot fail, so it can wait for the upload line that needs its caller and time, and a
// later log-on line replaces both fields. A line with "logged on" at its start takes the
// rule at once, and fails at its own line; so does a line that cannot be copied.
void holdLogOnRule(std::string_view line, std::int16_t p, ScanState& state) {
    HeldLogOn& held = state.heldLogOn;
    if (p >= 2) {
        try {
            held.copy.assign(line);
            held.line = held.copy;
            held.place = p;
            held.held = true;
            return;
        } catch (const std::bad_alloc&) {
            held.held = false;
        }
    }
    applyLogOnRule(line, p, state.caller);
    held.held = false;
}

// The caller and time of the log-on line held, taken now.
void takeHeldLogOn(ScanState& state) {
    HeldLogOn& held = state.heldLogOn;
    if (held.held) {
        held.held = false;
        applyLogOnRule(held.line, held.place, state.caller);
    }
}

// Before the reader may read another block: a log-on line held where it lies in the
// block is copied, or, without the storage for a copy, taken now.
void keepHeldLogOn(ScanState& state) {
    HeldLogOn& held = state.heldLogOn;
    if (held.held && held.line.data() != held.copy.data()) {
        try {
            held.copy.assign(held.line);
            held.line = held.copy;
        } catch (const std::bad_alloc&) {
            takeHeldLogOn(state);
        }
    }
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
    takeHeldLogOn(state);
    addEntry(file, state.caller, state.window);
    ++state.uploadCount;
}

}  // namespace

ScanState::ScanState() : sieve(loggedOn, uploadedFile) {}

namespace {

// findText(line, "logged on"): for a line in the block, from the places the sieve marked.
std::int16_t placeOfLoggedOn(std::string_view line, const LineSieve& sieve) {
    std::size_t place = 0;
    if (!sieve.firstPlaceInBlock(line, loggedOn, place)) {
        return findLoggedOn.findIn(line);
    }
    return place == std::string_view::npos ? 0 : static_cast<std::int16_t>(place + 1);
}

// Both rules on a line the sieve has not passed over. Log-on first: a line that is both
// takes its caller and time from itself.
[[gnu::noinline]] void applyRules(std::string_view line, ScanState& state) {
    const std::int16_t p = placeOfLoggedOn(line, state.sieve);
    if (p != 0) {
        holdLogOnRule(line, p, state);
    }
    applyUploadRule(line, state);
}

// A line the sieve passes over holds neither rule's text: most lines of a log cost
// this look and no call. A plain log-on line is held where it lies.
[[gnu::always_inline]] inline void scanLineInPlace(std::string_view line, ScanState& state) {
    if (!state.sieve.mayHoldRuleText(line)) [[likely]] {
        return;
    }
    std::size_t place = 0;
    if (state.sieve.isPlainLogOnLine(line, place)) {
        HeldLogOn& held = state.heldLogOn;
        held.line = line;
        held.place = static_cast<std::int16_t>(place + 1);
        held.held = true;
        return;
    }
    applyRules(line, state);
}

// The ticks and counts of the lines scanned, shown in order. The screen shows nothing of
// a rule's work but the count, so the lines of a stretch in which the count stands are
// shown together: when the count changes, after a few dozen lines, so that a spinner on
// the display keeps turning, and at the end. Before the reader waits for more of the
// log, and before a failure goes on, everything due is shown: the lines before, and the
// tick of the line being read or scanned, which came before it.
class LinesShown {
  public:
    LinesShown(StatusScreen& screen, std::int64_t count) : screen_(screen), count_(count) {}

    void lineBegins() { lineOpen_ = true; }

    // The line's tick, unless shown already, and its count.
    void lineEnds(std::int64_t count) {
        lineOpen_ = false;
        if (tickShown_) [[unlikely]] {
            tickShown_ = false;
            screen_.count(count);
            count_ = count;
            return;
        }
        if (count != count_ || waiting_ == most) {
            showWaiting();
            count_ = count;
        }
        ++waiting_;
    }

    void showAllDue() {
        showWaiting();
        if (lineOpen_ && !tickShown_) {
            screen_.tick();
            tickShown_ = true;
        }
    }

  private:
    static constexpr std::size_t most = 64;

    void showWaiting() {
        screen_.tickAndCountLines(waiting_, count_);
        waiting_ = 0;
    }

    StatusScreen& screen_;
    std::int64_t count_;
    // Lines whose tick and count are still to be shown.
    std::size_t waiting_ = 0;
    bool lineOpen_ = false;
    bool tickShown_ = false;
};

// For the scan: shows what is due before a wait, then tells the run's own notice.
class ShownBeforeWait {
  public:
    ShownBeforeWait(LineReader& files, LinesShown& shown)
        : files_(files), outer_(files.beforeWait()) {
        files_.setBeforeWait([this, &shown] {
            shown.showAllDue();
            if (outer_) {
                outer_();
            }
        });
    }
    ~ShownBeforeWait() { files_.setBeforeWait(outer_); }
    ShownBeforeWait(const ShownBeforeWait&) = delete;
    ShownBeforeWait& operator=(const ShownBeforeWait&) = delete;

  private:
    LineReader& files_;
    WaitNotice outer_;
};

}  // namespace

void scanLine(std::string_view line, ScanState& state) {
    scanLineInPlace(line, state);
    takeHeldLogOn(state);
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
    BlockLines blockLines = files.blockLines(callerLogFile);
    LinesShown shown(screen, state.uploadCount);
    const ShownBeforeWait shownBeforeWait(files, shown);
    // The line is looked at where it lies; nothing of it is kept but a log-on line
    // held, which is copied before the block may go.
    auto scanOneLine = [&](std::string_view line) {
        scanLineInPlace(line, state);
        shown.lineEnds(state.uploadCount);
    };
    try {
        // The end test follows the body: even an empty log is read once, and that read
        // fails.
        do {
            shown.lineBegins();
            scanOneLine(files.readLineView(callerLogFile));
            // A next line held whole in the block comes with its end test, found data:
            // most lines of a log come this way, without a call of the reader.
            blockLines.forEach([&](std::string_view line) {
                shown.lineBegins();
                scanOneLine(line);
            });
            keepHeldLogOn(state);
        } while (files.atEnd(callerLogFile) == 0);
    } catch (...) {
        takeHeldLogOn(state);
        shown.showAllDue();
        throw;
    }
    takeHeldLogOn(state);
    shown.showAllDue();
    files.closeAll();
}

}  // namespace fchron
