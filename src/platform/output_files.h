#pragma once

#include <string>
#include <string_view>

namespace fchron {

// The files that host options name by their host paths (--json FILE, --html FILE, ...).
// Each is replaced whole, as the bulletin is: a new file beside it takes the bytes and
// takes its place once they are on the disk, so that it holds its old content or the
// new, never part of either. A file that could only be written in place is refused.
class OutputFiles {
  public:
    virtual ~OutputFiles() = default;
    // "" when the file at hostPath now holds `bytes`; otherwise why it still holds what
    // it held ("Permission denied").
    virtual std::string replaceWhole(const std::string& hostPath, std::string_view bytes) = 0;
};

}  // namespace fchron
