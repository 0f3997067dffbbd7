#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/standard_output.h"

namespace fchron {

// Standard output (or any descriptor) through write(2), buffered so that the
// screen's many small writes cost one system call a frame. The free part of the
// buffer is offered for append.
class PosixStandardOutput : public StandardOutput {
  public:
    static constexpr std::size_t bufferSize = 64 * 1024;

    explicit PosixStandardOutput(int descriptor = 1);
    ~PosixStandardOutput() override;
    PosixStandardOutput(const PosixStandardOutput&) = delete;
    PosixStandardOutput& operator=(const PosixStandardOutput&) = delete;

    void write(std::string_view bytes) override;
    void flush() override;

    // Why the host refused a write, in its own words ("No space left on device"), for
    // the first write it refused; empty while every write has gone out. The refused
    // bytes are dropped all the same.
    std::string writeFailure() const;

  private:
    std::size_t roomLeft() const { return static_cast<std::size_t>(roomEnd_ - room_); }
    void writeOut(std::string_view bytes);

    int descriptor_;
    std::unique_ptr<char[]> buffer_;
    int refusedWith_ = 0;  // the errno of the first refused write
};

}  // namespace fchron
