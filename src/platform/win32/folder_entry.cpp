#include "platform/win32/folder_entry.h"

#include <windows.h>

#include <new>

#include "platform/win32/host_error.h"
#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

// Every entry of a folder, one at a time; a refusal is kept in `error`.
class FolderListing {
  public:
    explicit FolderListing(const std::wstring& folder) {
        const std::wstring pattern = joinHostPath(folder, L"*");
        find_ = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data_, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find_ == INVALID_HANDLE_VALUE) {
            finish(::GetLastError());
        }
    }
    ~FolderListing() {
        if (find_ != INVALID_HANDLE_VALUE) {
            ::FindClose(find_);
        }
    }
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // The next entry's name, or nullptr at the end of the folder or at a refusal.
    const wchar_t* next() {
        if (done_) {
            return nullptr;
        }
        if (!first_ && !::FindNextFileW(find_, &data_)) {
            finish(::GetLastError());
            return nullptr;
        }
        first_ = false;
        return data_.cFileName;
    }
    HostError error() const { return error_; }

  private:
    // A root folder without a single entry reports that nothing answers "*".
    void finish(DWORD error) {
        done_ = true;
        if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY) {
            throw std::bad_alloc();  // the run's out-of-memory failure
        }
        if (error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND) {
            error_ = hostErrorOf(error);
        }
    }

    HANDLE find_ = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data_{};
    bool first_ = true;
    bool done_ = false;
    HostError error_ = HostError::None;
};

bool hasWildcard(std::string_view component) {
    return component.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

// Windows also answers a name in another case, a short name or a name with its
// trailing dots and spaces dropped; those are for the listing to judge.
std::optional<std::wstring> exactEntry(const std::wstring& folder, const std::string& component) {
    if (hasWildcard(component)) {
        return std::nullopt;  // a pattern to FindFirstFileExW, never a name
    }
    const std::wstring path = joinHostPath(folder, wideText(component));
    WIN32_FIND_DATAW data{};
    const HANDLE find =
        ::FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    ::FindClose(find);
    if (bytesOfWide(data.cFileName) != component) {
        return std::nullopt;
    }
    return std::wstring(data.cFileName);
}

std::wstring joinHostPath(const std::wstring& folder, std::wstring_view name) {
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') {
        path += L'\\';
    }
    path += name;
    return path;
}

HostError visitFolder(const std::wstring& folder, const FolderVisit<std::wstring>& visit) {
    FolderListing listing(folder);
    while (const wchar_t* name = listing.next()) {
        visit(bytesOfWide(name), name);
    }
    return listing.error();
}

}  // namespace fchron
