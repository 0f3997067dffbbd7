#pragma once

#include <string_view>

namespace fchron {

// Told each block of an input file as it arrives, before any line is cut out of it:
// a reader of many short lines can look at a whole block at once instead of at every
// line. The block stays as it is until the next one arrives.
// A fast path: see doc/performance.md.
class BlockWatcher {
  public:
    virtual void blockArrived(std::string_view block) = 0;

  protected:
    ~BlockWatcher() = default;
};

}  // namespace fchron
