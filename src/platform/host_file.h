#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fchron {

// A host file read whole by its host path, for a file the user names on the command line.
struct HostFileContents {
    std::string bytes;
    std::string error;  // why it could not be read ("No such file or directory"), or empty
    bool tooLarge = false;
    bool missing = false;  // the path leads to no file: error says so too
};

// Reads at most `limit` bytes; a longer file is too large. A terminal the program runs
// on is refused without being read.
HostFileContents readHostFile(const std::string& path, std::size_t limit);

// Replaces the file at the host path with `bytes` whole, or makes it where there is none,
// as the bulletin is replaced: written beside it, put on the disk, renamed over it; with
// the old file's mode and attributes. The file is at every moment the old one or the new
// one; a failure, a full disk or an ending signal leaves it as it was. Gives why it
// could not be, or an empty text.
std::string replaceHostFile(const std::string& path, std::string_view bytes);

// What replaceHostFile would meet at the path, found the way it finds it, with nothing
// made or changed: for the check of a setup. Why it could not replace the file, or an
// empty text.
std::string forecastHostReplacement(const std::string& path);

}  // namespace fchron
