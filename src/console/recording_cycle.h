#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/console_recording.h"

namespace fchron {

class Console;

// Recordings that follow one another round and round, each starting from the state the
// one before it left and the first from the state the last left: the status screen's four
// ticks, each followed by the count. Many steps of such a cycle can be replayed at once:
// in stream mode as a few pieces of bytes, on the display as only the spans of cells that
// no later step of the last lap writes over. Formed by the console; valid while none of
// its recordings is recorded again.
class RecordingCycle {
  public:
    static constexpr std::size_t capacity = 8;

    // A span of cells on one row.
    struct Span {
        int row = 0;
        int column = 0;
        std::size_t length = 0;
        bool operator==(const Span&) const = default;
    };

    bool formed() const { return size_ != 0; }
    std::size_t size() const { return size_; }
    void forget() { size_ = 0; }

  private:
    friend class Console;

    std::array<ConsoleRecording*, capacity> recordings_{};
    std::size_t size_ = 0;
    // Stream mode: the bytes of the cycle, step after step, and where each step's begin.
    std::array<char, capacity * ConsoleRecording::byteCapacity> bytes_{};
    std::array<std::size_t, capacity + 1> byteStarts_{};
    // On the display: each step's span of cells as last formed, and for each step the
    // other steps whose span covers all its cells. The spans stay as they are while only
    // the text in them changes, so the covering is worked out again only when one moves.
    std::array<Span, capacity> spans_{};
    std::size_t spanCount_ = 0;
    std::array<std::uint8_t, capacity> coveredBy_{};
};

}  // namespace fchron
