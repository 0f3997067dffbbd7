#include "platform/host_file.h"

#include <windows.h>

#include "platform/win32/error_text.h"
#include "platform/win32/replacement.h"
#include "platform/win32/runs_terminal.h"
#include "platform/win32/whole_write.h"
#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

HostFileContents failed(DWORD error) {
    return {{}, win32ErrorText(error)};
}

// The keyboard and screen of the program are never read as a file.
HostFileContents runsTerminal() {
    return {{}, "it is the terminal fchron runs on"};
}

HostFileContents readOpened(HANDLE file, std::size_t limit) {
    HostFileContents contents;
    char block[65536];
    for (;;) {
        DWORD count = 0;
        if (!::ReadFile(file, block, sizeof block, &count, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
                break;  // a pipe whose writer has gone is at its end
            }
            return failed(error);
        }
        if (count == 0) {
            break;
        }
        if (contents.bytes.size() + count > limit) {
            return {{}, {}, true};
        }
        contents.bytes.append(block, count);
    }
    return contents;
}

}  // namespace

HostFileContents readHostFile(const std::string& path, std::size_t limit) {
    const HANDLE file = ::CreateFileW(wideText(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        HostFileContents refused = failed(error);
        refused.missing = error == ERROR_FILE_NOT_FOUND;
        return refused;
    }
    HostFileContents contents = isRunsTerminal(file) ? runsTerminal() : readOpened(file, limit);
    ::CloseHandle(file);
    return contents;
}

namespace {

std::string replacementRefusal(HostError error) {
    switch (error) {
        case HostError::AccessDenied:
            return "it can only be written in place, and fchron replaces it whole";
        case HostError::SharingConflict:
            return "it is in use, or changed while fchron was writing it";
        case HostError::PathNotFound:
            return win32ErrorText(ERROR_PATH_NOT_FOUND);
        case HostError::DiskFull:
            return win32ErrorText(ERROR_DISK_FULL);
        default:
            return "Windows refused it";
    }
}

}  // namespace

std::string replaceHostFile(const std::string& path, std::string_view bytes) {
    const std::wstring wide = wideText(path);
    // The file there now is the one replaced: only it, or none where there is none.
    const HANDLE old = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return win32ErrorText(::GetLastError());
    }
    Win32Replacement replacement;
    const HostError begun =
        beginReplacement(wide, old == INVALID_HANDLE_VALUE ? nullptr : old, replacement);
    if (old != INVALID_HANDLE_VALUE) {
        ::CloseHandle(old);
    }
    if (begun != HostError::None) {
        return replacementRefusal(begun);
    }
    const DWORD refusal = writeWhole(replacement.file, bytes);
    if (refusal != ERROR_SUCCESS) {
        abandonReplacement(replacement);
        return win32ErrorText(refusal);
    }
    const HostError committed = commitReplacement(replacement);
    return committed == HostError::None ? std::string() : replacementRefusal(committed);
}

std::string forecastHostReplacement(const std::string& path) {
    const std::wstring wide = wideText(path);
    if (::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
        const HostError error = forecastReplacement(wide);
        return error == HostError::None ? std::string() : replacementRefusal(error);
    }
    // A new file: its folder must be there.
    const std::size_t slash = wide.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return {};
    }
    const DWORD folder = ::GetFileAttributesW(wide.substr(0, slash + 1).c_str());
    if (folder == INVALID_FILE_ATTRIBUTES || (folder & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return win32ErrorText(ERROR_PATH_NOT_FOUND);
    }
    return {};
}

}  // namespace fchron
