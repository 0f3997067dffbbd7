// Windows only: POSIX has a file's device and inode in every stat.
#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"

namespace fchron {

// The identity of the file a Windows handle (a HANDLE) is open on: the volume's serial
// number and the file's index on it, the same through every name of the file. None
// for a handle that is no file on a volume (a console, a pipe).
std::optional<FileIdentity> identityOfNative(void* handle);
// The same for the entry at a path, opened only to ask (no access to its data).
std::optional<FileIdentity> identityAt(const std::wstring& path);

}  // namespace fchron
