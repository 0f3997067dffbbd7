#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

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
    void append(std::string_view bytes) {
        if (bytes.size() < static_cast<std::size_t>(roomEnd_ - room_)) {
            char* const to = room_;
            copyShortText(to, bytes.data(), bytes.size());
            room_ = to + bytes.size();
            return;
        }
        write(bytes);
    }

  protected:
    // The free part of the buffer, [room_, roomEnd_); none unless an output offers it.
    char* room_ = nullptr;
    char* roomEnd_ = nullptr;

  private:
    // The screen's texts are short: a tick's is a dozen bytes, a count's about twenty.
    // Such a text is copied as its first and its last few bytes, two copies of a fixed
    // size that may overlap in the middle: cheaper than a call of memcpy.
    static void copyShortText(char* to, const char* from, std::size_t n) {
        if (n > 32) {
            std::memcpy(to, from, n);
        } else if (n >= 16) {
            std::memcpy(to, from, 16);
            std::memcpy(to + n - 16, from + n - 16, 16);
        } else if (n >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else if (n > 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }
};

}  // namespace fchron
