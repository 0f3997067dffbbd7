#include "platform/host_file.h"

#include <windows.h>

#include "platform/win32/error_text.h"
#include "platform/win32/runs_terminal.h"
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
        return failed(::GetLastError());
    }
    HostFileContents contents = isRunsTerminal(file) ? runsTerminal() : readOpened(file, limit);
    ::CloseHandle(file);
    return contents;
}

}  // namespace fchron
