/*
 * Reads a file's volume serial number and index from an open handle; the path form opens a handle
 * of its own, asks through the first function and closes it again.
 */
#include "platform/win32/file_identity.h"

#include <windows.h>

namespace fchron {

std::optional<FileIdentity> identityOfNative(void* handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) {
        return std::nullopt;
    }
    return FileIdentity{
        information.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

std::optional<FileIdentity> identityAt(const std::wstring& path) {
    // Backup semantics let a folder be opened too, and full sharing admits handles others already
    // have.
    const HANDLE handle = ::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<FileIdentity> identity = identityOfNative(handle);
    ::CloseHandle(handle);
    return identity;
}

}  // namespace fchron
