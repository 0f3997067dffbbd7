#include "console/console.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/display_mode.h"
#include "failure/run_failure.h"
#include "platform/short_copy.h"

namespace fchron {

namespace {

constexpr char bell = '\x07';

}  // namespace

Console::Console(StandardOutput& out, Terminal& terminal, Clock& clock)
    : out_(out),
      terminal_(terminal),
      renderer_(out, clock, terminal),
      grid_(DisplayMode{}.columns, DisplayMode{}.rows) {}

void Console::refuseCall() {
    raiseOrdinary(failure::IllegalFunctionCall);
}

// A sign character, the digits without leading zeros, one space.
std::string_view Console::makeIntegerText(std::int64_t n, char (&buffer)[longestIntegerText]) {
    // The magnitude unsigned, so that the most negative number has one too.
    std::uint64_t magnitude =
        n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    char digits[longestIntegerText - 2];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    int length = 0;
    buffer[length++] = n < 0 ? '-' : ' ';
    while (count > 0) {
        buffer[length++] = digits[--count];
    }
    buffer[length++] = ' ';
    return std::string_view(buffer, static_cast<std::size_t>(length));
}

void Console::setUp() {
    forgetState();
    const DisplayMode mode = displayModeFor(terminal_.size());
    grid_ = ScreenGrid(mode.columns, mode.rows, &grid_);
    streamMode_ = !terminal_.standardOutputIsTerminal();
    attribute_ = attributeOf(7);
    row_ = 1;
    column_ = 1;
    streamColumn_ = 1;
}

// The state the group starts from, as a repeat will need it.
std::uint64_t Console::beginTake(OperationTake& take) {
    take.startState_ = 0;
    take.length_ = 0;
    take.cellCount_ = 0;
    take.integerCount_ = 0;
    take.runStamp_ = 0;
    // In stream mode the bytes depend on the stream's column too; a take starts at
    // the start of a line.
    take.spoilt_ = streamMode_ && streamColumn_ != 1;
    taking_ = &take;
    return stateWord(row_, column_, attribute_, true);
}

// A stream take ends at the start of a line, as the next repeat must begin there.
void Console::finishTake(OperationTake& take, std::uint64_t startState) {
    taking_ = nullptr;
    if (take.spoilt_ || (streamMode_ && streamColumn_ != 1)) {
        return;
    }
    take.startState_ = startState;
    take.endState_ = stateWord(row_, column_, attribute_, true);
    take.row_ = row_;
    take.column_ = column_;
    take.attribute_ = attribute_;
}

void Console::formTurn(TakeTurn& turn, std::initializer_list<OperationTake*> takes) const {
    turn.forget();
    const std::size_t size = takes.size();
    if (size == 0 || size > TakeTurn::capacity) {
        return;
    }
    std::size_t step = 0;
    for (OperationTake* const take : takes) {
        turn.takes_[step++] = take;
    }
    for (step = 0; step < size; ++step) {
        const OperationTake& take = *turn.takes_[step];
        const std::size_t next = step + 1 == size ? 0 : step + 1;
        if (!take.taken() || take.endState_ != turn.takes_[next]->startState_) {
            return;
        }
    }
    if (streamMode_) {
        keepTurnBytes(turn, size);
    } else {
        keepTurnRuns(turn, size);
    }
    turn.size_ = size;
}

// A whole take's bytes are copied each time, a fixed size: the next step's bytes are
// written over what lies past its end.
void Console::keepTurnBytes(TakeTurn& turn, std::size_t size) const {
    std::size_t length = 0;
    for (std::size_t step = 0; step < size; ++step) {
        const OperationTake& take = *turn.takes_[step];
        turn.byteStarts_[step] = length;
        std::memcpy(turn.bytes_.data() + length, take.bytes_.data(), OperationTake::byteCapacity);
        length += take.length_;
    }
    turn.byteStarts_[size] = length;
}

namespace {

bool runCovers(const TakeTurn::Run& outer, const TakeTurn::Run& inner) {
    if (inner.count == 0) {
        return true;
    }
    const auto outerEnd = outer.column + static_cast<std::int64_t>(outer.count);
    const auto innerEnd = inner.column + static_cast<std::int64_t>(inner.count);
    return outer.row == inner.row && outer.column <= inner.column && innerEnd <= outerEnd;
}

}  // namespace

void Console::keepTurnRuns(TakeTurn& turn, std::size_t size) const {
    std::array<TakeTurn::Run, TakeTurn::capacity> runs{};
    for (std::size_t step = 0; step < size; ++step) {
        const OperationTake& take = *turn.takes_[step];
        runs[step] = {take.runRow_, take.runColumn_, take.cellCount_};
    }
    if (size == turn.runCount_ && runs == turn.runs_) {
        return;
    }
    for (std::size_t step = 0; step < size; ++step) {
        std::uint8_t covering = 0;
        for (std::size_t other = 0; other < size; ++other) {
            if (other != step && runCovers(runs[other], runs[step])) {
                covering = static_cast<std::uint8_t>(covering | 1U << other);
            }
        }
        turn.coveredBy_[step] = covering;
    }
    turn.runs_ = runs;
    turn.runCount_ = size;
}

bool Console::retakeWithInteger(OperationTake& take, TakeTurn& turn, std::int64_t n) {
    const std::string_view text = integerTextOf(n);
    if (!take.taken() || !take.holdsOneInteger(text.size())) {
        return false;
    }
    if (streamMode_) {
        // A count's few digits, copied without a call.
        copyShortBytes(take.bytes_.data() + take.integerByteAt_, text.data(), text.size());
        for (std::size_t step = 0; step < turn.size_; ++step) {
            if (turn.takes_[step] == &take) {
                copyShortBytes(turn.bytes_.data() + turn.byteStarts_[step] + take.integerByteAt_,
                               text.data(), text.size());
            }
        }
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            take.cells_[take.integerCellAt_ + i].character = text[i];
        }
        // The run's cells are no longer those its row holds.
        take.stampedOn_ = nullptr;
    }
    return true;
}

bool Console::repeatTurn(TakeTurn& turn, std::size_t from, std::size_t steps) {
    if (!turn.formed() || from >= turn.size_ || !canRepeat(*turn.takes_[from])) {
        return false;
    }
    if (steps == 0) {
        return true;
    }
    if (streamMode_) {
        repeatTurnToStream(turn, from, steps);
    } else {
        repeatTurnOnDisplay(turn, from, steps);
    }
    takeUpStateOf(*turn.takes_[(from + steps - 1) % turn.size_]);
    return true;
}

// The steps from `from` to the turn's end, then those from its start, as often as asked.
void Console::repeatTurnToStream(const TakeTurn& turn, std::size_t from, std::size_t steps) {
    const std::size_t size = turn.size_;
    const char* const bytes = turn.bytes_.data();
    std::size_t step = from;
    while (steps > 0) {
        const std::size_t taken = std::min(steps, size - step);
        const std::size_t start = turn.byteStarts_[step];
        out_.append({bytes + start, turn.byteStarts_[step + taken] - start});
        steps -= taken;
        step = 0;
    }
}

// The cells the steps leave are those the last turn of them writes, and of that turn
// only the steps whose cells no later one writes over: each cell then holds what its
// last writer wrote, as after every step.
void Console::repeatTurnOnDisplay(TakeTurn& turn, std::size_t from, std::size_t steps) {
    const std::size_t size = turn.size_;
    const std::size_t last = std::min(steps, size);
    std::size_t needed[TakeTurn::capacity];
    std::size_t neededCount = 0;
    unsigned later = 0;
    for (std::size_t back = 0; back < last; ++back) {
        const std::size_t step = (from + steps - 1 - back) % size;
        if ((turn.coveredBy_[step] & later) == 0) {
            needed[neededCount++] = step;
        }
        later |= 1U << step;
    }
    while (neededCount > 0) {
        repeatOnDisplay(*turn.takes_[needed[--neededCount]]);
    }
}

void Console::clear() {
    forgetState();
    spoilTake();
    useDisplay();
    grid_.fill(blank());
    row_ = 1;
    column_ = 1;
    if (!streamMode_) {
        renderer_.forgetShown();
        changedSinceFrameCheck_ = true;
    }
    afterDisplayChange();
}

// The whole rule: a text that does not fit starts on the next line, a text longer
// than the row wraps, a line end on the window's last row scrolls.
void Console::printOnDisplayByRule(std::string_view text, bool withLineEnd) {
    spoilTake();
    if (!fits(text.size(), column_, width())) {
        lineEnd();
    }
    putText(text);
    if (withLineEnd) {
        lineEnd();
    }
}

// A text that ends on the row it starts on is one run of cells; only a longer one
// is taken byte by byte with wrapping.
void Console::putText(std::string_view text) {
    if (text.empty()) {
        return;
    }
    if (text.size() > static_cast<std::size_t>(width() - column_ + 1)) {
        for (char c : text) {
            put(c);
        }
        return;
    }
    putRun(text);
}

void Console::put(char c) {
    if (column_ == width() + 1) {
        lineEnd();
    }
    Cell& cell = grid_.at(row_, column_);
    const Cell wanted{c, attribute_};
    if (!(cell == wanted)) {
        cell = wanted;
        noteChange();
    }
    ++column_;
}

void Console::lineEnd() {
    column_ = 1;
    nextRow();
}

// Row H lies outside the scrolling window: a line end there, as on the window's
// last row, scrolls the window and stays on its last row.
void Console::nextRow() {
    const int windowLast = height() - 1;
    if (row_ >= windowLast) {
        grid_.scrollUp(1, windowLast, blank());
        row_ = windowLast;
        noteChange();
    } else {
        ++row_;
    }
}

// The bytes as a teletype prints them at the cursor.
void Console::typeOnDisplay(std::string_view bytes) {
    for (char c : bytes) {
        switch (c) {
            case '\r':
                column_ = 1;
                break;
            case '\n':
                nextRow();
                break;
            case bell:
                out_.write(std::string_view(&bell, 1));
                break;
            default:
                put(c);
                break;
        }
    }
}

void Console::beep() {
    spoilTake();
    out_.write(std::string_view(&bell, 1));
    out_.flush();
}

void Console::writeThroughSystem(std::string_view bytes) {
    forgetState();
    spoilTake();
    // Until the run has drawn anything the terminal itself is the screen, with its
    // own cursor: a report before the banner must not paint over what it shows.
    if (streamMode_ || !renderer_.begun()) {
        out_.write(bytes);
        out_.flush();
        return;
    }
    typeOnDisplay(bytes);
    // The run stops or waits after these bytes, so they are shown at once.
    renderer_.present(grid_);
}

void Console::present() {
    spoilTake();
    if (streamMode_) {
        out_.flush();
        return;
    }
    renderer_.present(grid_);
}

void Console::handBack() {
    spoilTake();
    if (streamMode_ || handedBack_) {
        out_.flush();
        return;
    }
    handedBack_ = true;
    renderer_.handBack(grid_, row_, column_);
}

}  // namespace fchron
