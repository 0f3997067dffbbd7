/*
 * Enters and lists working folders through the wide-character Windows calls, passing names through
 * UTF-16 and giving a refusal back as Windows' own text.
 */
#include "platform/working_folder.h"

#include <windows.h>

#include "platform/win32/error_text.h"
#include "platform/win32/folders_above.h"
#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

std::wstring workingFolder() {
    std::wstring folder;
    // The length may grow between the two calls, when another thread enters a folder.
    for (DWORD size = MAX_PATH;;) {
        folder.resize(size);
        const DWORD length = ::GetCurrentDirectoryW(size, folder.data());
        if (length == 0) {
            return {};
        }
        // On success the length leaves out the closing null; a buffer too small yields the size
        // needed with it, which the next round uses.
        if (length < size) {
            folder.resize(length);
            return folder;
        }
        size = length;
    }
}

}  // namespace

std::string enterFolder(const std::string& folder) {
    if (::SetCurrentDirectoryW(wideText(folder).c_str())) {
        return {};
    }
    return win32ErrorText(::GetLastError());
}

std::vector<std::string> workingFolderAndAbove() {
    return folderAndAbove(workingFolder());
}

}  // namespace fchron
