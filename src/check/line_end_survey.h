#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace fchron {

// How the lines of a disk file end, counted over its data (up to a Ctrl-Z), for a
// person to see why a file reads as fewer lines than it seems to hold.
struct LineEnds {
    std::uint64_t crLf = 0;
    std::uint64_t crAlone = 0;
    std::uint64_t lfAlone = 0;  // data to the line reader, not a line end
    bool endsAtCtrlZ = false;
};

// Reads the file through its own read-only handle; nullopt when it cannot be read.
std::optional<LineEnds> surveyLineEnds(FileSystem& files, const std::string& resolvedName);

// "lines end with CR LF", "lines end with LF alone, so the file reads as one line", ...
std::string describeLineEnds(const LineEnds& ends);

}  // namespace fchron
