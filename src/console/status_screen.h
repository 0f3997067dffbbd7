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
    void tickAndCountLines(std::size_t lines, std::int64_t n);
    void finish();

    std::uint16_t spinnerIndex() const { return spinnerIndex_; }

  private:
    void drawSpinner();
    void drawCount(std::int64_t n);
    bool retakeCount(std::int64_t n);
    bool repeatLines(std::size_t lines);

    Console& console_;
    std::uint16_t spinnerIndex_ = 0;
    // In stream mode the bytes of a tick depend only on the spinner, those of a count
    // only on the number: each is taken once and repeated while it stands.
    OperationTake tickTakes_[4];
    OperationTake countTake_;
    std::int64_t countTaken_ = 0;
    // The four ticks, each followed by the count, once all are taken; formed again after
    // any of them is taken again.
    TakeTurn lineTurn_;
};

}  // namespace fchron
