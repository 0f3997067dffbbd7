#pragma once

#include <string>
#include <string_view>

#include "platform/buffered_output.h"

namespace fchron {

// Standard output (or any descriptor) through write(2), buffered so that the
// screen's many small writes cost one system call a frame.
class PosixStandardOutput : public BufferedOutput {
  public:
    explicit PosixStandardOutput(int descriptor = 1) : descriptor_(descriptor) {}
    ~PosixStandardOutput() override { flush(); }

    // Why the host refused a write, in its own words ("No space left on device"), for
    // the first write it refused; empty while every write has gone out. The refused
    // bytes are dropped all the same.
    std::string writeFailure() const;

  private:
    void writeOut(std::string_view bytes) override;

    int descriptor_;
    int refusedWith_ = 0;  // the errno of the first refused write
};

}  // namespace fchron
