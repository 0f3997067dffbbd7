#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/cell.h"

namespace fchron {

class Console;

// What a group of console operations did, recorded as they were performed: in stream
// mode the bytes written, on the display the one span of cells written, and in both the
// cursor and the colour left behind. The status screen performs the same few groups for
// every line of the log; a group that starts from the same state on the same screen does
// the same again, so the console can replay the recording instead of performing the
// operations.
class ConsoleRecording {
  public:
    static constexpr std::size_t byteCapacity = 64;
    // The longest span of cells: one row of the widest screen.
    static constexpr std::size_t cellCapacity = 80;

    bool recorded() const { return startState_ != 0; }

  private:
    friend class Console;

    void recordBytes(std::string_view bytes) {
        if (length_ + bytes.size() > byteCapacity) {
            spoilt_ = true;
            return;
        }
        std::memcpy(bytes_.data() + length_, bytes.data(), bytes.size());
        length_ += bytes.size();
    }

    // The spans of a group must join into one on one row.
    void recordSpan(int row, int column, std::string_view text, std::uint8_t attribute) {
        if (cellCount_ == 0) {
            spanRow_ = row;
            spanColumn_ = column;
        }
        if (row != spanRow_ || column != spanColumn_ + static_cast<int>(cellCount_) ||
            cellCount_ + text.size() > cellCapacity) {
            spoilt_ = true;
            return;
        }
        for (const char c : text) {
            cells_[cellCount_++] = Cell{c, attribute};
        }
    }

    std::string_view bytes() const { return {bytes_.data(), length_}; }

    // The integer just printed ends the bytes recorded, but for `bytesAfter` of its line
    // end, and ends the span of cells. A recording with one integer in it stands for its
    // operations with any other integer of the same length: they take the same course.
    void recordIntegerAtEnd(std::size_t length, std::size_t bytesAfter) {
        ++integerCount_;
        integerLength_ = length;
        integerByteAt_ = length_ >= length + bytesAfter ? length_ - bytesAfter - length : 0;
        integerCellAt_ = cellCount_ >= length ? cellCount_ - length : 0;
    }
    bool holdsOneInteger(std::size_t length) const {
        return integerCount_ == 1 && integerLength_ == length;
    }

    // The state the group started from and the one it left, each as the console's word
    // for it (the screen, the mode, the cursor and the colour); 0 while nothing is recorded.
    std::uint64_t startState_ = 0;
    std::uint64_t endState_ = 0;
    // The cursor and the colour it left.
    int row_ = 0;
    int column_ = 0;
    std::uint8_t attribute_ = 0;
    // Something the recording cannot stand for happened while the group was performed.
    bool spoilt_ = false;
    std::array<char, byteCapacity> bytes_{};
    std::size_t length_ = 0;
    int spanRow_ = 0;
    int spanColumn_ = 0;
    std::array<Cell, cellCapacity> cells_{};
    std::size_t cellCount_ = 0;
    // The integers printed while the group was performed, and where the one printed last lies.
    std::size_t integerCount_ = 0;
    std::size_t integerLength_ = 0;
    std::size_t integerByteAt_ = 0;
    std::size_t integerCellAt_ = 0;
};

}  // namespace fchron
