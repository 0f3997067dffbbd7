#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/fixed_field.h"

namespace fchron {

// The time of the latest call with its colour code: the code and at most eight bytes
// of the log-on line. It is set on every log-on line of the log, so it keeps its
// bytes in place instead of in a string of its own.
class CallTime {
  public:
    static constexpr std::size_t capacity = 12;

    // The code and the time together are at most capacity bytes.
    // A fast path: see doc/performance.md.
    void assign(std::string_view code, std::string_view time) {
        std::memcpy(bytes_.data(), code.data(), code.size());
        copyTime(bytes_.data() + code.size(), time);
        length_ = code.size() + time.size();
    }

    std::string_view text() const { return std::string_view(bytes_.data(), length_); }
    std::size_t size() const { return length_; }

  private:
    // Nearly every time is the full eight bytes: one copy of a known size.
    static void copyTime(char* to, std::string_view time) {
        if (time.size() == 8) {
            std::memcpy(to, time.data(), 8);
        } else if (!time.empty()) {
            std::memcpy(to, time.data(), time.size());
        }
    }

    std::array<char, capacity> bytes_{};
    std::size_t length_ = 0;
};

// The caller and time of the latest log-on line, carried from line to line.
struct CallerContext {
    FixedField<28> callerField;  // 28 zero bytes before the first log-on line
    CallTime timeField;          // empty before the first log-on line
};

}  // namespace fchron
