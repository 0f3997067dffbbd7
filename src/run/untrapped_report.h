#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "failure/run_failure.h"

namespace fchron {

// The report of a failure no trap may take, as the bytes written to standard output:
// CR LF, the message, the location suffix (none after a start-up refusal), CR LF. It is
// made in place, without memory, so that running out of memory can be reported too.
class UntrappedReport {
  public:
    explicit UntrappedReport(const RunFailure& failure);

    std::string_view text() const { return std::string_view(bytes_.data(), length_); }

  private:
    void append(std::string_view piece);
    void appendHex4(std::uint32_t value);

    // The longest message and the suffix take under a hundred bytes.
    std::array<char, 160> bytes_{};
    std::size_t length_ = 0;
};

}  // namespace fchron
