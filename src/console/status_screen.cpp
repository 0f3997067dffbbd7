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
// the spinner's four characters come in their turning order.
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

void StatusScreen::tick() {
    spinnerIndex_ = static_cast<std::uint16_t>(spinnerIndex_ % 4 + 1);
    OperationTake& take = tickTakes_[spinnerIndex_ - 1];
    if (console_.canRepeat(take)) {
        console_.repeat(take);
        return;
    }
    lineTurn_.forget();
    console_.runAndTake(take, [this] { drawSpinner(); });
}

// A new number as long as the last one: the same operations, another number, written
// into the take and its turn. Whether the take stands for n.
bool StatusScreen::retakeCount(std::int64_t n) {
    if (n != countTaken_ && console_.retakeWithInteger(countTake_, lineTurn_, n)) {
        countTaken_ = n;
    }
    return n == countTaken_;
}

void StatusScreen::count(std::int64_t n) {
    if (retakeCount(n) && console_.canRepeat(countTake_)) {
        console_.repeat(countTake_);
        return;
    }
    lineTurn_.forget();
    console_.runAndTake(countTake_, [this, n] { drawCount(n); });
    countTaken_ = n;
}

// The first line of a new count takes it; the rest repeat it.
void StatusScreen::tickAndCountLines(std::size_t lines, std::int64_t n) {
    // A new count of the old one's length is written into the take and its turn, which
    // then give the first line too; any other takes its own tick and count.
    if (lines > 0 && !retakeCount(n)) {
        tick();
        count(n);
        --lines;
    }
    // Line by line until the takes join into a turn: at the start, and after another text.
    for (; lines > 0 && !repeatLines(lines); --lines) {
        tick();
        count(n);
    }
}

// The lines as steps of the turn, from the next tick's on, when the count stands.
bool StatusScreen::repeatLines(std::size_t lines) {
    if (!lineTurn_.formed()) {
        console_.formTurn(lineTurn_, {&tickTakes_[0], &countTake_, &tickTakes_[1], &countTake_,
                                      &tickTakes_[2], &countTake_, &tickTakes_[3], &countTake_});
    }
    const std::size_t nextTick = spinnerIndex_ % 4;
    if (!console_.repeatTurn(lineTurn_, 2 * nextTick, 2 * lines)) {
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
