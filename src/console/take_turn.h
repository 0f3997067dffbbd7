#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/operation_take.h"

namespace fchron {

class Console;

// Takes that follow one another round and round, each starting from the state the one
// before it left and the first from the state the last left: the status screen's four
// ticks, each followed by the count. Many steps of such a turn can be repeated at once:
// in stream mode as a few pieces of bytes, on the display as only the runs of cells
// that no later step of the last turn writes over. Formed by the console; valid while none
// of its takes is taken again.
class TakeTurn {
  public:
    static constexpr std::size_t capacity = 8;

    // A run of cells on one row.
    struct Run {
        int row = 0;
        int column = 0;
        std::size_t count = 0;
        bool operator==(const Run&) const = default;
    };

    bool formed() const { return size_ != 0; }
    std::size_t size() const { return size_; }
    void forget() { size_ = 0; }

  private:
    friend class Console;

    std::array<OperationTake*, capacity> takes_{};
    std::size_t size_ = 0;
    // Stream mode: the bytes of the turn, step after step, and where each step's begin.
    std::array<char, capacity * OperationTake::byteCapacity> bytes_{};
    std::array<std::size_t, capacity + 1> byteStarts_{};
    // On the display: each step's run of cells as last formed, and for each step the
    // other steps whose run covers all its cells. The runs stay as they are while only
    // the text in them changes, so the covering is worked out again only when one moves.
    std::array<Run, capacity> runs_{};
    std::size_t runCount_ = 0;
    std::array<std::uint8_t, capacity> coveredBy_{};
};

}  // namespace fchron
