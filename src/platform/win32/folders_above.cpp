#include "platform/win32/folders_above.h"

#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The length of the root of an absolute path, its separator included: "C:\",
// "\\server\share\", and the same behind "\\?\" ("\\?\C:\", "\\?\UNC\server\share\");
// 0 when the path has no root of these kinds.
std::size_t rootLength(std::wstring_view path) {
    std::size_t start = 0;
    bool shared = false;
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        start = 8;
        shared = true;
    } else if (path.starts_with(L"\\\\?\\")) {
        start = 4;
    } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        start = 2;
        shared = true;
    }
    if (!shared) {
        const bool drive =
            path.size() >= start + 3 && path[start + 1] == L':' && isSeparator(path[start + 2]);
        return drive ? start + 3 : 0;
    }
    // Server and share, each ended by a separator; a share at the very end gets one.
    std::size_t at = start;
    for (int part = 0; part < 2; ++part) {
        while (at < path.size() && !isSeparator(path[at])) {
            ++at;
        }
        if (at < path.size()) {
            ++at;
        }
    }
    return at;
}

}  // namespace

std::vector<std::string> folderAndAbove(std::wstring_view path) {
    std::wstring folder(path);
    const std::size_t root = rootLength(folder);
    if (root == 0) {
        return {};
    }
    std::wstring rootFolder = folder.substr(0, root);
    if (!isSeparator(rootFolder.back())) {
        rootFolder += L'\\';
    }
    std::vector<std::string> folders;
    while (folder.size() > root) {
        if (!isSeparator(folder.back())) {
            folders.push_back(bytesOfWide(folder));
        }
        const std::size_t separator = folder.find_last_of(L"\\/");
        folder.resize(separator == std::wstring::npos || separator < root ? root : separator);
    }
    folders.push_back(bytesOfWide(rootFolder));
    return folders;
}

}  // namespace fchron
