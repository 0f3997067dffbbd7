#pragma once

#include <string>
#include <string_view>

#include "platform/standard_output.h"

namespace fchron {

// Standard output for tests: keeps every byte written, and counts the flushes.
class FakeStandardOutput : public StandardOutput {
  public:
    void write(std::string_view bytes) override { bytes_.append(bytes); }
    void flush() override { ++flushes_; }

    const std::string& bytes() const { return bytes_; }
    int flushes() const { return flushes_; }
    void clearBytes() { bytes_.clear(); }

  private:
    std::string bytes_;
    int flushes_ = 0;
};

}  // namespace fchron
