#pragma once

#include <string>
#include <vector>

namespace fchron {

// Makes `folder` the process's working folder, a relative name starting at the one
// before. Empty when done, else why the host refused, in its own words ("No such
// file or directory").
std::string enterFolder(const std::string& folder);

// The working folder and each folder above it up to the root, nearest first, as
// absolute host paths ("/srv/bbs", "/srv", "/"); none when the host cannot tell where
// the working folder is.
std::vector<std::string> workingFolderAndAbove();

}  // namespace fchron
