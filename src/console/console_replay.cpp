// The console's recordings of groups of operations, their cycles and their replays: the
// status screen's fast path (doc/performance.md), beside the screen model in console.cpp.
#include "console/console.h"

#include <algorithm>
#include <cstring>

#include "platform/short_copy.h"

namespace fchron {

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
        for (std::size_t step = 0; step < cycle.size_; ++step) {
            if (cycle.recordings_[step] == &recording) {
                copyShortBytes(
                    cycle.bytes_.data() + cycle.byteStarts_[step] + recording.integerByteAt_,
                    text.data(), text.size());
            }
        }
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            recording.cells_[recording.integerCellAt_ + i].character = text[i];
        }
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
        out_.write({bytes + start, cycle.byteStarts_[step + lapSteps] - start});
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

}  // namespace fchron
