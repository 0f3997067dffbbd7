// Windows only: the POSIX file system finds its folder entries in file_system.cpp.
#pragma once

#include <string>

#include "platform/entry_choice.h"

namespace fchron {

// The entry of a host folder that answers a component of a resolved name, chosen as
// EntryChoice chooses; `hostName` is its name in the folder when one answers.
struct Win32FolderEntry {
    EntryMatch match;
    std::wstring hostName{};
};

// The exact spelling is asked of Windows directly; only a name spelled otherwise in the
// folder needs the folder's listing (FindFirstFileExW).
Win32FolderEntry findFolderEntry(const std::wstring& folder, const std::string& component);

// `folder` and `name` joined by one "\".
std::wstring joinHostPath(const std::wstring& folder, std::wstring_view name);

}  // namespace fchron
