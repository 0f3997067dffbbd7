#pragma once

#include <cstddef>
#include <string_view>

#include "platform/short_copy.h"

namespace fchron {

// The program's standard output as a byte stream. Writes are buffered (no system
// call per byte); flush() hands everything over. A write failure is ignored: a
// closed pipe or a full disk must not end the run.
class StandardOutput {
  public:
    virtual ~StandardOutput() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void flush() = 0;

    // The same as write. The screen writes a few bytes at a time, several times for
    // every line of a log, so an output that holds bytes back may offer the free part
    // of its buffer: what fits there is copied in place, without a call of write.
    // A fast path: see doc/performance.md.
    void append(std::string_view bytes) {
        if (bytes.size() < static_cast<std::size_t>(roomEnd_ - room_)) {
            char* const to = room_;
            copyShortBytes(to, bytes.data(), bytes.size());
            room_ = to + bytes.size();
            return;
        }
        write(bytes);
    }

  protected:
    // The free part of the buffer, [room_, roomEnd_); none unless an output offers it.
    char* room_ = nullptr;
    char* roomEnd_ = nullptr;
};

}  // namespace fchron
