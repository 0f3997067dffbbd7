#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "console/cell.h"
#include "console/console_recording.h"
#include "console/display_mode.h"
#include "console/recording_cycle.h"
#include "console/screen_grid.h"
#include "console/screen_renderer.h"
#include "platform/clock.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "text/byte_string.h"

namespace fchron {

// The text screen: an in-memory model of W x H cells with the cursor, the scrolling
// window of rows 1 to H - 1 and the current colour. The model is the truth; when
// standard output is a terminal, a renderer mirrors it there. In stream mode text
// goes to standard output as bytes instead and the model is never drawn.
//
// The status screen performs ten of these operations for every line of the caller log,
// so their common paths are written here, where the caller can have them in line; what
// only a rare case needs (wrapping, scrolling, the first drawing) stays in console.cpp.
// The status screen's groups of operations can also be recorded once and replayed.
class Console {
  public:
    Console(StandardOutput& out, Terminal& terminal, Clock& clock);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // At the start of the run: sets W x H from the display mode that the terminal's
    // size maps to, and decides streamMode; changes nothing on screen.
    void setUp();
    bool streamMode() const { return streamMode_; }
    int width() const { return grid_.width(); }
    int height() const { return grid_.height(); }

    void clear();

    // 5 "Illegal function call" outside 0-31.
    void setForeground(int f) {
        if (f < 0 || f > 31) {
            refuseCall();
        }
        forgetState();
        attribute_ = attributeOf(f);
    }

    // 5 "Illegal function call" off the screen.
    void moveTo(int row, int column) {
        if (row < 1 || row > height() || column < 1 || column > width()) {
            refuseCall();
        }
        forgetState();
        useDisplay();
        row_ = row;
        column_ = column;
    }

    [[gnu::always_inline]] void printText(std::string_view s) { print(s, false); }
    [[gnu::always_inline]] void printLine(std::string_view s) { print(s, true); }
    // Any integer of the run, the count of a log of any size included.
    [[gnu::always_inline]] void printIntegerLine(std::int64_t n) {
        const std::string_view text = integerTextOf(n);
        print(text, true);
        if (recording_) {
            recording_->recordIntegerAtEnd(text.size(), streamMode_ ? lineEndBytes.size() : 0);
        }
    }
    void beep();

    // A group of operations recorded by performAndRecord can be replayed from its recording
    // when it starts from the state it was recorded from: the same screen, mode, cursor and
    // colour, in stream mode at the start of a line, on the display once it is drawn on.
    // Right after a replay the state is known as the word that replay left: one store
    // and one load of the same size, where the cursor's fields, stored one by one, would
    // be read back in one wider load that waits for the stores to reach memory.
    // A fast path: see doc/performance.md.
    bool canReplay(const ConsoleRecording& recording) const {
        return recording.startState_ == lastReplayState_ || recording.startState_ == stateNow();
    }
    // What the recorded operations would do: one write, or one span of cells and one
    // question whether a frame is due.
    // A fast path: see doc/performance.md.
    [[gnu::always_inline]] void replay(const ConsoleRecording& recording) {
        adoptStateOf(recording);
        if (streamMode_) {
            out_.write(recording.bytes());
        } else {
            replayOnDisplay(recording);
        }
    }
    // Forms the cycle of the recordings in their order when each is recorded and starts
    // from the state the one before it left, the first from the state the last left;
    // otherwise leaves it unformed. At most RecordingCycle::capacity recordings.
    void formCycle(RecordingCycle& cycle,
                   std::initializer_list<ConsoleRecording*> recordings) const;
    // Replays `steps` steps of the formed cycle from step `from` on: what as many replays
    // of its recordings one after the other would leave, on the screen, the cursor and the
    // colour, and in stream mode the same bytes. False, with nothing done, when the cycle
    // is not formed or its step `from` cannot be replayed from the state now.
    // A fast path: see doc/performance.md.
    bool replayCycle(RecordingCycle& cycle, std::size_t from, std::size_t steps);
    // Makes the recording, of a group that printed one integer, stand for the same group
    // printing n, when n's text is as long as the one printed: nothing else of what the
    // group does depends on the integer. Whether it could; a formed cycle holding the
    // recording has its bytes brought up to date.
    // A fast path: see doc/performance.md.
    bool rewriteRecordedInteger(ConsoleRecording& recording, RecordingCycle& cycle, std::int64_t n);
    // Performs the operations as they are and records what they did; a group the recording
    // cannot stand for, or one that fails, leaves the recording empty.
    template <typename Operations>
    void performAndRecord(ConsoleRecording& recording, Operations operations) {
        const std::uint64_t startState = beginRecording(recording);
        try {
            operations();
        } catch (...) {
            recording_ = nullptr;
            throw;
        }
        finishRecording(recording, startState);
    }

    // Bytes written to standard output through the operating system (the untrapped
    // report, the key prompt): in console mode they land at the cursor as a teletype
    // prints them; in stream mode they go to standard output.
    void writeThroughSystem(std::string_view bytes);

    // Draws the model completely and flushes standard output: before every stop or wait.
    void present();
    // At the end of the run: cursor placed at the model's cursor and shown again, pen reset.
    void handBack();

    // The model, for the run and for tests.
    Cell cell(int row, int column) const { return grid_.at(row, column); }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    std::uint8_t attribute() const { return attribute_; }

  private:
    [[noreturn]] static void refuseCall();

    // Background is never changed by the program, so it stays 0.
    static std::uint8_t attributeOf(int foreground) {
        return static_cast<std::uint8_t>(foreground % 16 + (foreground >= 16 ? 128 : 0));
    }

    Cell blank() const { return Cell{' ', attribute_}; }

    // The state a recording depends on as one word, never 0: the cursor, the colour, the
    // screen's size and mode, and whether a recording can be replayed from here at all.
    // The fields fit in ten bits each, as no screen is larger than the largest mode.
    std::uint64_t stateWord(int row, int column, std::uint8_t attribute, bool replayable) const {
        static_assert(largestDisplayMode.columns + 1 < (1 << 10) &&
                      largestDisplayMode.rows < (1 << 10));
        return static_cast<std::uint64_t>(row) | static_cast<std::uint64_t>(column) << 10 |
               static_cast<std::uint64_t>(width()) << 20 |
               static_cast<std::uint64_t>(height()) << 30 |
               static_cast<std::uint64_t>(attribute) << 40 |
               static_cast<std::uint64_t>(streamMode_) << 48 |
               static_cast<std::uint64_t>(replayable) << 49;
    }
    std::uint64_t stateNow() const {
        return stateWord(row_, column_, attribute_,
                         streamMode_ ? streamColumn_ == 1 : renderer_.begun());
    }
    // Every operation but a replay may change the state.
    void forgetState() { lastReplayState_ = unknownState; }

    // The terminal is drawn on only in console mode, from the first operation that
    // uses the display on.
    void useDisplay() {
        if (!streamMode_ && !renderer_.begun()) {
            renderer_.begin(grid_);
        }
    }

    [[gnu::always_inline]] void print(std::string_view text, bool withLineEnd) {
        forgetState();
        if (streamMode_) {
            printToStream(text, withLineEnd);
        } else {
            printOnDisplay(text, withLineEnd);
        }
    }

    // A text that fits in the room left on the row, or that starts a row, goes on
    // the row as it is; any other text starts on the next line.
    static bool fits(std::size_t length, std::int64_t atColumn, int width) {
        const std::int64_t roomLeft = width - (atColumn - 1);
        return atColumn == 1 || static_cast<std::int64_t>(length) <= roomLeft;
    }

    // In stream mode the fit test counts the bytes written since the last line end.
    void printToStream(std::string_view text, bool withLineEnd) {
        if (!fits(text.size(), streamColumn_, width())) {
            streamLineEnd();
        }
        appendToStream(text);
        streamColumn_ += static_cast<std::int64_t>(text.size());
        if (withLineEnd) {
            streamLineEnd();
        }
    }

    static constexpr std::string_view lineEndBytes = "\r\n";

    void streamLineEnd() {
        appendToStream(lineEndBytes);
        streamColumn_ = 1;
    }

    void appendToStream(std::string_view bytes) {
        out_.write(bytes);
        if (recording_) {
            recording_->recordBytes(bytes);
        }
    }

    void printOnDisplay(std::string_view text, bool withLineEnd);

    // The text as one span of cells from the cursor on, ending on the cursor's row.
    void putSpan(std::string_view text) {
        if (recording_) {
            recording_->recordSpan(row_, column_, text, attribute_);
        }
        if (grid_.writeSpan(row_, column_, text, attribute_)) {
            noteChange();
        }
        column_ += static_cast<int>(text.size());
    }

    // Made in line in each group's replay, so that the branches of each are its own.
    [[gnu::always_inline]] void replayOnDisplay(const ConsoleRecording& recording) {
        if (grid_.writeCells(recording.spanRow_, recording.spanColumn_, recording.cells_.data(),
                             recording.cellCount_)) {
            noteChange();
        }
        afterDisplayChange();
    }
    // The cursor and the colour the recording left, and its state as the one known now.
    void adoptStateOf(const ConsoleRecording& recording) {
        row_ = recording.row_;
        column_ = recording.column_;
        attribute_ = recording.attribute_;
        lastReplayState_ = recording.endState_;
    }
    void collectCycleBytes(RecordingCycle& cycle, std::size_t size) const;
    void collectCycleSpans(RecordingCycle& cycle, std::size_t size) const;
    void replayCycleToStream(const RecordingCycle& cycle, std::size_t from, std::size_t steps);
    void replayCycleOnDisplay(RecordingCycle& cycle, std::size_t from, std::size_t steps);
    std::uint64_t beginRecording(ConsoleRecording& recording);
    void finishRecording(ConsoleRecording& recording, std::uint64_t startState);
    // An operation that a recording cannot stand for.
    void spoilRecording() {
        if (recording_) {
            recording_->spoilt_ = true;
        }
    }
    void putText(std::string_view text);
    void put(char c);
    void lineEnd();
    void nextRow();
    void typeOnDisplay(std::string_view bytes);

    // The status screen rewrites the same cells with the same text for every line of
    // the log; only an operation that changed a cell asks whether a frame is due, so
    // that most operations cost no reading of the clock.
    // A fast path: see doc/performance.md.
    void noteChange() {
        changedSinceFrameCheck_ = true;
        renderer_.noteChange();
    }

    void afterDisplayChange() {
        if (changedSinceFrameCheck_ && !streamMode_) {
            askForFrame();
        }
    }
    void askForFrame() {
        changedSinceFrameCheck_ = false;
        renderer_.frameIfDue(grid_);
    }

    // The count rarely changes from one line to the next: its text is made again only
    // when it does, and when it grows by one, as it mostly does, its digits are stepped.
    // A fast path: see doc/performance.md.
    std::string_view integerTextOf(std::int64_t n) {
        if (integerKnown_ && n == lastInteger_) {
            return lastIntegerText_;
        }
        if (!integerKnown_ || lastInteger_ < 0 || lastInteger_ == INT64_MAX ||
            n != lastInteger_ + 1 || !stepIntegerTextUp()) {
            lastIntegerText_ = makeIntegerText(n, integerBuffer_);
        }
        lastInteger_ = n;
        integerKnown_ = true;
        return lastIntegerText_;
    }

    // The text of a number of 0 or more made that of the next in place; false when the
    // next needs one digit more, and the text must be made again.
    bool stepIntegerTextUp() {
        // A space, the digits, a space.
        for (std::size_t at = lastIntegerText_.size() - 2; at > 0; --at) {
            if (integerBuffer_[at] != '9') {
                ++integerBuffer_[at];
                return true;
            }
            integerBuffer_[at] = '0';
        }
        return false;
    }

    // A sign, at most 19 digits and a space.
    static constexpr std::size_t longestIntegerText = 21;
    static std::string_view makeIntegerText(std::int64_t n, char (&buffer)[longestIntegerText]);

    StandardOutput& out_;
    Terminal& terminal_;
    ScreenRenderer renderer_;
    ScreenGrid grid_;
    bool streamMode_ = false;
    bool handedBack_ = false;
    int row_ = 1;
    int column_ = 1;  // width + 1 once the last cell of the row has been written
    std::uint8_t attribute_ = attributeOf(7);
    std::int64_t streamColumn_ = 1;
    // The recording being made while performAndRecord performs its operations.
    ConsoleRecording* recording_ = nullptr;
    // No state has the word of all ones.
    static constexpr std::uint64_t unknownState = ~std::uint64_t{0};
    // The state the last replay left, while no other operation has come since.
    std::uint64_t lastReplayState_ = unknownState;
    // A cell has changed since the renderer was last asked for a frame.
    bool changedSinceFrameCheck_ = false;
    bool integerKnown_ = false;
    std::int64_t lastInteger_ = 0;
    char integerBuffer_[longestIntegerText] = {};
    std::string_view lastIntegerText_;
};

}  // namespace fchron
