#include "platform/win32/output_files.h"

#include <windows.h>

#include "platform/host_file.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

constexpr std::string_view notRegular = "it is not a regular file";

// Whether something other than a regular file stands at the path: a folder, or a
// device.
bool isOtherThanFile(const std::string& hostPath, bool& exists) {
    const std::wstring path = wideText(hostPath);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return true;
    }
    const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;  // the replacement says why
    }
    const bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
    ::CloseHandle(file);
    return !disk;
}

}  // namespace

std::string Win32OutputFiles::replaceWhole(const std::string& hostPath, std::string_view bytes) {
    bool exists = false;
    if (isOtherThanFile(hostPath, exists)) {
        return std::string(notRegular);
    }
    return replaceHostFile(hostPath, bytes);
}

OutputFiles::Forecast Win32OutputFiles::forecast(const std::string& hostPath) {
    bool exists = false;
    if (isOtherThanFile(hostPath, exists)) {
        return {true, std::string(notRegular)};
    }
    return {exists, forecastHostReplacement(hostPath)};
}

std::optional<FileIdentity> Win32OutputFiles::identityAt(const std::string& hostPath) {
    return fchron::identityAt(wideText(hostPath));
}

}  // namespace fchron
