#pragma once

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
};

}  // namespace fchron
