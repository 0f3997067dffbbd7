#pragma once

#include <string>
#include <string_view>

namespace fchron {

// Adds `line` to the end of the log file `path` with one write, creating the file
// where there is none (readable by all, writable by its owner, never wider than the
// process's file mode mask allows). Only a regular file is written: a name that leads
// to a folder, a device or a pipe is refused before it is opened for writing. Empty
// when done, else why the host refused, in its own words.
std::string appendToLogFile(const std::string& path, std::string_view line);

// The path made absolute from the working folder, so that -C changes nothing of it;
// as it stands where it is absolute already or the working folder is not known.
std::string absoluteHostPath(const std::string& path);

}  // namespace fchron
