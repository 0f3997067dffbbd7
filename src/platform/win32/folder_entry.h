// Windows only: the POSIX folder primitives are a few lines of its file_system.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/drive_search.h"

namespace fchron {

// The entry Windows finds under the component's own spelling, if it is spelled exactly
// so (FindFirstFileExW).
std::optional<std::wstring> exactEntry(const std::wstring& folder, const std::string& component);

// Every entry of a folder, as the program's bytes and as Windows spells it; a refusal
// to list it is reported.
HostError visitFolder(const std::wstring& folder, const FolderVisit<std::wstring>& visit);

// `folder` and `name` joined by one "\".
std::wstring joinHostPath(const std::wstring& folder, std::wstring_view name);

}  // namespace fchron
