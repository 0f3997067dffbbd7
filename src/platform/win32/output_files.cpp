#include "platform/win32/output_files.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/error_text.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/replacement.h"
#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

std::string reasonOf(HostError error) {
    switch (error) {
        case HostError::AccessDenied:
            return "it could only be written in place, not replaced whole";
        case HostError::SharingConflict:
            return "another file took its place while it was written";
        case HostError::DiskFull:
            return "There is not enough space on the disk";
        case HostError::PathNotFound:
            return "The system cannot find the path specified";
        default:
            return "it could not be replaced";
    }
}

HostError writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(file, bytes.data(), size, &written, nullptr)) {
            return ::GetLastError() == ERROR_DISK_FULL ? HostError::DiskFull : HostError::Other;
        }
        bytes.remove_prefix(written);
    }
    return HostError::None;
}

constexpr std::string_view notRegular = "it is not a regular file";

}  // namespace

OutputFiles::Forecast Win32OutputFiles::forecast(const std::string& hostPath) {
    const std::wstring path = wideText(hostPath);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return {false, {}};
        }
        return {false, win32ErrorText(error)};
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {true, std::string(notRegular)};
    }
    const HostError error = forecastReplacement(path);
    return {true, error == HostError::None ? std::string() : reasonOf(error)};
}

std::optional<FileIdentity> Win32OutputFiles::identityAt(const std::string& hostPath) {
    return fchron::identityAt(wideText(hostPath));
}

std::string Win32OutputFiles::replaceWhole(const std::string& hostPath, std::string_view bytes) {
    const std::wstring path = wideText(hostPath);
    // The file replaced is the one checked here: a regular file, or none yet.
    const HANDLE existing = ::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            return win32ErrorText(error);
        }
    } else {
        BY_HANDLE_FILE_INFORMATION information{};
        if (::GetFileType(existing) != FILE_TYPE_DISK ||
            !::GetFileInformationByHandle(existing, &information) ||
            (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ::CloseHandle(existing);
            return std::string(notRegular);
        }
    }
    Win32Replacement replacement;
    const HostError begun =
        beginReplacement(path, existing == INVALID_HANDLE_VALUE ? nullptr : existing, replacement);
    if (existing != INVALID_HANDLE_VALUE) {
        ::CloseHandle(existing);
    }
    if (begun != HostError::None) {
        return reasonOf(begun);
    }
    if (const HostError error = writeAll(replacement.file, bytes); error != HostError::None) {
        abandonReplacement(replacement);
        return reasonOf(error);
    }
    if (const HostError error = commitReplacement(replacement); error != HostError::None) {
        return reasonOf(error);
    }
    return {};
}

}  // namespace fchron
