#include "platform/log_file.h"

#include <windows.h>

#include "platform/win32/error_text.h"
#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

std::string notRegular() {
    return "not a regular file";
}

}  // namespace

std::string appendToLogFile(const std::string& path, std::string_view line) {
    const std::wstring wide = wideText(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return notRegular();
    }
    // Appending only, and shared with readers and other appenders: a sysop's viewer
    // may hold the log open.
    const HANDLE file =
        ::CreateFileW(wide.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return win32ErrorText(::GetLastError());
    }
    std::string refusal;
    DWORD written = 0;
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        refusal = notRegular();  // NUL, CON, a pipe: nothing is written to them
    } else if (!::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written,
                            nullptr)) {
        refusal = win32ErrorText(::GetLastError());
    } else if (written != line.size()) {
        refusal = "short write";
    }
    if (!::CloseHandle(file) && refusal.empty()) {
        refusal = win32ErrorText(::GetLastError());
    }
    return refusal;
}

std::string absoluteHostPath(const std::string& path) {
    const std::wstring wide = wideText(path);
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return path;
    }
    full.resize(length);
    return bytesOfWide(full);
}

}  // namespace fchron
