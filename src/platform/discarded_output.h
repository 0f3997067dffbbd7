#pragma once

#include <string_view>

#include "platform/standard_output.h"

namespace fchron {

// A standard output that keeps nothing: for a run that shows nothing, and for tests
// and fuzzers whose screen prints on every line of a log.
class DiscardedOutput : public StandardOutput {
  public:
    void write(std::string_view) override {}
    void flush() override {}
};

}  // namespace fchron
