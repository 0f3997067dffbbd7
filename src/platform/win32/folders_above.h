// Windows only: a Windows path's root (a drive, a share, \\?\) has forms a POSIX path has not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fchron {

// An absolute Windows path and each folder above it up to its root, nearest first, as
// UTF-8: "C:\BBS\NODE1", "C:\BBS", "C:\". The root keeps its separator, as "C:\" has
// it: "\\server\share\", "\\?\C:\". None for a path without such a root.
std::vector<std::string> folderAndAbove(std::wstring_view path);

}  // namespace fchron
