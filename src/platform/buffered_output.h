#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/standard_output.h"

namespace fchron {

// A standard output that holds bytes back in a buffer of its own, so that the screen's
// many small writes cost one system call a frame. A host's output gives only the writing out of
// what is handed over. Its destructor flushes: the base cannot, as the writing out is the host's.
class BufferedOutput : public StandardOutput {
  public:
    static constexpr std::size_t bufferSize = 64 * 1024;

    BufferedOutput();
    BufferedOutput(const BufferedOutput&) = delete;
    BufferedOutput& operator=(const BufferedOutput&) = delete;

    void write(std::string_view bytes) override;
    void flush() override;

  protected:
    // All of `bytes` to the host; what it refuses is dropped.
    virtual void writeOut(std::string_view bytes) = 0;

  private:
    std::size_t roomLeft() const { return static_cast<std::size_t>(roomEnd_ - room_); }

    std::unique_ptr<char[]> buffer_;
    // The free part of the buffer, [room_, roomEnd_).
    char* room_ = nullptr;
    char* roomEnd_ = nullptr;
};

}  // namespace fchron
