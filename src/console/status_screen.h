#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console.h"

namespace fchron {

// What the operator sees during a run: the banner, the spinner, the running count
// of uploads and "Done!".
class StatusScreen {
  public:
    explicit StatusScreen(Console& console) : console_(console) {}

    void start();
    void tick();
    void count(std::int64_t n);
    // What `lines` ticks, each followed by count(n), would do: the lines of the log that
    // change nothing but the spinner, shown together.
    // A fast path: see doc/performance.md.
    void tickAndCountLines(std::size_t lines, std::int64_t n);
    void finish();

    std::uint16_t spinnerIndex() const { return spinnerIndex_; }

  private:
    void drawSpinner();
    void drawCount(std::int64_t n);
    bool rewriteCount(std::int64_t n);
    bool replayLines(std::size_t lines);

    Console& console_;
    std::uint16_t spinnerIndex_ = 0;
    // What a tick does depends only on the spinner, what a count does only on the number:
    // each is recorded once and replayed while it stands.
    ConsoleRecording tickRecordings_[4];
    ConsoleRecording countRecording_;
    std::int64_t countRecorded_ = 0;
    // The four ticks, each followed by the count, once all are recorded; formed again
    // after any of them is recorded again.
    RecordingCycle lineCycle_;
};

}  // namespace fchron
