#include "console/status_screen.h"

#include <string_view>

#include "text/program_version.h"

namespace fchron {

namespace {

constexpr int white = 15;
constexpr int lightCyan = 11;
constexpr int lightBlue = 9;
constexpr int yellow = 14;
constexpr int lightRed = 12;
constexpr int lightGreen = 10;

// The texts printed for every line of the log, made once instead of once a line;
// the spinner's four characters come in the order it shows them.
constexpr std::string_view spinnerTexts[] = {"|", "/", "-", "\\"};
constexpr std::string_view working = " Working...";
constexpr std::string_view uploadsFound = "Uploads found:";
// Twelve spaces over the spinner and " Working...".
constexpr std::string_view workingCleared = "            ";
static_assert(workingCleared.size() == 12);

}  // namespace

void StatusScreen::start() {
    console_.clear();
    console_.setForeground(white);
    console_.printLine(programTitle);
    console_.setForeground(lightCyan);
    console_.printLine("- creates bulletin of last 12 uploads, for TriBBS");
    console_.setForeground(lightBlue);
    console_.printLine(programCredit);
}

// A fast path: see doc/performance.md.
void StatusScreen::tick() {
    spinnerIndex_ = static_cast<std::uint16_t>(spinnerIndex_ % 4 + 1);
    ConsoleRecording& recording = tickRecordings_[spinnerIndex_ - 1];
    if (console_.canReplay(recording)) {
        console_.replay(recording);
        return;
    }
    lineCycle_.forget();
    console_.performAndRecord(recording, [this] { drawSpinner(); });
}

// A new number as long as the last one: the same operations, another number, written
// into the recording and its cycle. Whether the recording stands for n.
bool StatusScreen::rewriteCount(std::int64_t n) {
    if (n != countRecorded_ && console_.rewriteRecordedInteger(countRecording_, lineCycle_, n)) {
        countRecorded_ = n;
    }
    return n == countRecorded_;
}

// A fast path: see doc/performance.md.
void StatusScreen::count(std::int64_t n) {
    if (rewriteCount(n) && console_.canReplay(countRecording_)) {
        console_.replay(countRecording_);
        return;
    }
    lineCycle_.forget();
    console_.performAndRecord(countRecording_, [this, n] { drawCount(n); });
    countRecorded_ = n;
}

// The first line of a new count records it; the rest replay it.
void StatusScreen::tickAndCountLines(std::size_t lines, std::int64_t n) {
    // A new count of the old one's length is written into the recording and its cycle,
    // which then give the first line too; any other performs its own tick and count.
    if (lines > 0 && !rewriteCount(n)) {
        tick();
        count(n);
        --lines;
    }
    // Line by line until the recordings join into a cycle: at the start, and after another
    // text.
    for (; lines > 0 && !replayLines(lines); --lines) {
        tick();
        count(n);
    }
}

// The lines as steps of the cycle, from the next tick's on, when the count stands.
bool StatusScreen::replayLines(std::size_t lines) {
    if (!lineCycle_.formed()) {
        console_.formCycle(lineCycle_, {&tickRecordings_[0], &countRecording_, &tickRecordings_[1],
                                        &countRecording_, &tickRecordings_[2], &countRecording_,
                                        &tickRecordings_[3], &countRecording_});
    }
    const std::size_t nextTick = spinnerIndex_ % 4;
    if (!console_.replayCycle(lineCycle_, 2 * nextTick, 2 * lines)) {
        return false;
    }
    spinnerIndex_ = static_cast<std::uint16_t>((nextTick + lines - 1) % 4 + 1);
    return true;
}

void StatusScreen::drawSpinner() {
    console_.moveTo(5, 16);
    console_.setForeground(yellow);
    console_.printText(spinnerTexts[spinnerIndex_ - 1]);
    console_.setForeground(lightRed);
    console_.printLine(working);
}

void StatusScreen::drawCount(std::int64_t n) {
    console_.moveTo(6, 1);
    console_.setForeground(white);
    console_.printText(uploadsFound);
    console_.setForeground(yellow);
    console_.printIntegerLine(n);
}

void StatusScreen::finish() {
    console_.moveTo(5, 16);
    console_.setForeground(lightGreen);
    console_.printLine(workingCleared);
    console_.moveTo(7, 17);
    console_.printLine("Done!");
}

}  // namespace fchron
