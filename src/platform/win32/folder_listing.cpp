/*
 * Lists one host folder through Windows' find calls, with names passing as wide text to Windows
 * and as the program's bytes to the caller.
 */
#include "platform/folder_listing.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace fchron {

std::vector<ListedEntry> listFolder(const std::string& folder) {
    std::vector<ListedEntry> entries;
    WIN32_FIND_DATAW data{};
    const std::wstring pattern = wideText(hostPathIn(folder, "*"));
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr, 0);
    // A folder that cannot be listed gives an empty list, just as one without entries does.
    if (find == INVALID_HANDLE_VALUE) {
        return entries;
    }
    // The find call has already filled `data` with the first entry, so the loop tests at its end;
    // `continue` still advances.
    do {
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        // A junction or a link to a folder is no folder of its own.
        const bool folderOfItsOwn = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                                    (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        entries.push_back({bytesOfWide(name), folderOfItsOwn});
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return entries;
}

// "C:\" and "*" give "C:\*"; "C:\LOG" gives "C:\LOG\*".
std::string hostPathIn(const std::string& folder, const std::string& name) {
    return folder.ends_with('\\') || folder.ends_with('/') ? folder + name : folder + "\\" + name;
}

}  // namespace fchron
