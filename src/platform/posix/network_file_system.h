// POSIX only: Windows asks no file system for its kind; a folder that takes no change
// notification is polled (win32/change_watch.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace fchron {

// The name of a file system that gives a watch no notice of what other machines
// change on it (a network share, a FUSE file system), by its statfs type; empty for
// one whose changes the kernel reports.
std::string_view networkFileSystemName(std::uint64_t statfsType);

}  // namespace fchron
