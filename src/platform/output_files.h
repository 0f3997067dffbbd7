#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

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

    // What replacing the file would meet, with nothing made or changed: for --check.
    struct Forecast {
        bool exists = false;  // a file stands there now
        std::string refusal;  // why it could not be replaced, or ""
    };
    virtual Forecast forecast(const std::string& hostPath) = 0;

    // Which file the path leads to now, or nullopt where it leads to none: so that no
    // output is written over the caller log, fchron.cfg or the bulletin.
    virtual std::optional<FileIdentity> identityAt(const std::string& hostPath) = 0;
};

}  // namespace fchron
