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

// The state the group starts from, as a replay will need it.
std::uint64_t Console::beginRecording(ConsoleRecording& recording) {
    recording.startState_ = 0;
    recording.length_ = 0;
    recording.cellCount_ = 0;
    // A group that writes no cells still names a place on this screen, so that its
    // replay asks for the stamp of a row there and writes none of its cells.
    recording.spanRow_ = row_;
    recording.spanColumn_ = 1;
    recording.integerCount_ = 0;
    recording.spanStamp_ = 0;
    // In stream mode the bytes depend on the stream's column too; a recording starts at
    // the start of a line.
    recording.spoilt_ = streamMode_ && streamColumn_ != 1;
    recording_ = &recording;
    return stateWord(row_, column_, attribute_, true);
}

// A stream recording ends at the start of a line, as the next replay must begin there.
void Console::finishRecording(ConsoleRecording& recording, std::uint64_t startState) {
    recording_ = nullptr;
    if (recording.spoilt_ || (streamMode_ && streamColumn_ != 1)) {
        return;
    }
    recording.startState_ = startState;
    recording.endState_ = stateWord(row_, column_, attribute_, true);
    recording.row_ = row_;
    recording.column_ = column_;
    recording.attribute_ = attribute_;
}

void Console::formCycle(RecordingCycle& cycle,
                        std::initializer_list<ConsoleRecording*> recordings) const {
    cycle.forget();
    const std::size_t size = recordings.size();
    if (size == 0 || size > RecordingCycle::capacity) {
        return;
    }
    std::size_t step = 0;
    for (ConsoleRecording* const recording : recordings) {
        cycle.recordings_[step++] = recording;
    }
    for (step = 0; step < size; ++step) {
        const ConsoleRecording& recording = *cycle.recordings_[step];
        const std::size_t next = step + 1 == size ? 0 : step + 1;
        if (!recording.recorded() || recording.endState_ != cycle.recordings_[next]->startState_) {
            return;
        }
    }
    if (streamMode_) {
        collectCycleBytes(cycle, size);
    } else {
        collectCycleSpans(cycle, size);
    }
    cycle.size_ = size;
}

// A whole recording's bytes are copied each time, a fixed size: the next step's bytes are
// written over what lies past its end.
void Console::collectCycleBytes(RecordingCycle& cycle, std::size_t size) const {
    std::size_t length = 0;
    for (std::size_t step = 0; step < size; ++step) {
        const ConsoleRecording& recording = *cycle.recordings_[step];
        cycle.byteStarts_[step] = length;
        std::memcpy(cycle.bytes_.data() + length, recording.bytes_.data(),
                    ConsoleRecording::byteCapacity);
        length += recording.length_;
    }
    cycle.byteStarts_[size] = length;
}

namespace {

bool spanCovers(const RecordingCycle::Span& outer, const RecordingCycle::Span& inner) {
    if (inner.length == 0) {
        return true;
    }
    const auto outerEnd = outer.column + static_cast<std::int64_t>(outer.length);
    const auto innerEnd = inner.column + static_cast<std::int64_t>(inner.length);
    return outer.row == inner.row && outer.column <= inner.column && innerEnd <= outerEnd;
}

}  // namespace

void Console::collectCycleSpans(RecordingCycle& cycle, std::size_t size) const {
    std::array<RecordingCycle::Span, RecordingCycle::capacity> spans{};
    for (std::size_t step = 0; step < size; ++step) {
        const ConsoleRecording& recording = *cycle.recordings_[step];
        spans[step] = {recording.spanRow_, recording.spanColumn_, recording.cellCount_};
    }
    if (size == cycle.spanCount_ && spans == cycle.spans_) {
        return;
    }
    for (std::size_t step = 0; step < size; ++step) {
        std::uint8_t covering = 0;
        for (std::size_t other = 0; other < size; ++other) {
            if (other != step && spanCovers(spans[other], spans[step])) {
                covering = static_cast<std::uint8_t>(covering | 1U << other);
            }
        }
        cycle.coveredBy_[step] = covering;
    }
    cycle.spans_ = spans;
    cycle.spanCount_ = size;
}

// The steps of the recording in the cycle, and where its integer lies in each: the same
// few places for every rewrite while the cycle stands.
void Console::findIntegerPlaces(RecordingCycle& cycle, const ConsoleRecording& recording) {
    cycle.integerPlaceCount_ = 0;
    for (std::size_t step = 0; step < cycle.size_; ++step) {
        if (cycle.recordings_[step] == &recording) {
            cycle.integerPlaces_[cycle.integerPlaceCount_++] =
                cycle.byteStarts_[step] + recording.integerByteAt_;
        }
    }
    cycle.integerRecording_ = &recording;
}

bool Console::rewriteRecordedInteger(ConsoleRecording& recording, RecordingCycle& cycle,
                                     std::int64_t n) {
    const std::string_view text = integerTextOf(n);
    if (!recording.recorded() || !recording.holdsOneInteger(text.size())) {
        return false;
    }
    if (streamMode_) {
        // A count's few digits, copied without a call.
        copyShortBytes(recording.bytes_.data() + recording.integerByteAt_, text.data(),
                       text.size());
        if (cycle.integerRecording_ != &recording) {
            findIntegerPlaces(cycle, recording);
        }
        for (std::size_t place = 0; place < cycle.integerPlaceCount_; ++place) {
            copyShortBytes(cycle.bytes_.data() + cycle.integerPlaces_[place], text.data(),
                           text.size());
        }
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            recording.cells_[recording.integerCellAt_ + i].character = text[i];
        }
        // The span's cells are no longer those its row holds.
        recording.stampedOn_ = nullptr;
    }
    return true;
}

bool Console::replayCycle(RecordingCycle& cycle, std::size_t from, std::size_t steps) {
    if (!cycle.formed() || from >= cycle.size_ || !canReplay(*cycle.recordings_[from])) {
        return false;
    }
    if (steps == 0) {
        return true;
    }
    if (streamMode_) {
        replayCycleToStream(cycle, from, steps);
    } else {
        replayCycleOnDisplay(cycle, from, steps);
    }
    adoptStateOf(*cycle.recordings_[(from + steps - 1) % cycle.size_]);
    return true;
}

// The steps from `from` to the cycle's end, then those from its start, as often as asked.
void Console::replayCycleToStream(const RecordingCycle& cycle, std::size_t from,
                                  std::size_t steps) {
    const std::size_t size = cycle.size_;
    const char* const bytes = cycle.bytes_.data();
    std::size_t step = from;
    while (steps > 0) {
        const std::size_t lapSteps = std::min(steps, size - step);
        const std::size_t start = cycle.byteStarts_[step];
        out_.append({bytes + start, cycle.byteStarts_[step + lapSteps] - start});
        steps -= lapSteps;
        step = 0;
    }
}

// The cells the steps leave are those the last lap of them writes, and of that lap
// only the steps whose cells no later one writes over: each cell then holds what its
// last writer wrote, as after every step.
void Console::replayCycleOnDisplay(RecordingCycle& cycle, std::size_t from, std::size_t steps) {
    const std::size_t size = cycle.size_;
    const std::size_t last = std::min(steps, size);
    std::size_t needed[RecordingCycle::capacity];
    std::size_t neededCount = 0;
    unsigned later = 0;
    for (std::size_t back = 0; back < last; ++back) {
        const std::size_t step = (from + steps - 1 - back) % size;
        if ((cycle.coveredBy_[step] & later) == 0) {
            needed[neededCount++] = step;
        }
        later |= 1U << step;
    }
    while (neededCount > 0) {
        replayOnDisplay(*cycle.recordings_[needed[--neededCount]]);
    }
}

void Console::clear() {
    forgetState();
    spoilRecording();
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
    spoilRecording();
    if (!fits(text.size(), column_, width())) {
        lineEnd();
    }
    putText(text);
    if (withLineEnd) {
        lineEnd();
    }
}

// A text that ends on the row it starts on is one span of cells; only a longer one
// is put byte by byte with wrapping.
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
    putSpan(text);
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
    spoilRecording();
    out_.write(std::string_view(&bell, 1));
    out_.flush();
}

void Console::writeThroughSystem(std::string_view bytes) {
    forgetState();
    spoilRecording();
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
    spoilRecording();
    if (streamMode_) {
        out_.flush();
        return;
    }
    renderer_.present(grid_);
}

void Console::handBack() {
    spoilRecording();
    if (streamMode_ || handedBack_) {
        out_.flush();
        return;
    }
    handedBack_ = true;
    renderer_.handBack(grid_, row_, column_);
}

}  // namespace fchron
