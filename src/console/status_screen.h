#pragma once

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
    void finish();

    std::uint16_t spinnerIndex() const { return spinnerIndex_; }

  private:
    Console& console_;
    std::uint16_t spinnerIndex_ = 0;
};

}  // namespace fchron
