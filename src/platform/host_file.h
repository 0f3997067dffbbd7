#pragma once

#include <cstddef>
#include <string>

namespace fchron {

// A host file read whole by its host path, for a file the user names on the command line.
struct HostFileContents {
    std::string bytes;
    std::string error;  // why it could not be read ("No such file or directory"), or empty
    bool tooLarge = false;
};

// Reads at most `limit` bytes; a longer file is too large. A terminal the program runs
// on is refused without being read.
HostFileContents readHostFile(const std::string& path, std::size_t limit);

}  // namespace fchron
