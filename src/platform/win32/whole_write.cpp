#include "platform/win32/whole_write.h"

#include <algorithm>
#include <cstddef>

namespace fchron {

DWORD writeWhole(HANDLE handle, std::string_view bytes) {
    // INVALID_HANDLE_VALUE is also the process's own pseudo-handle: never written to.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return bytes.empty() ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    }
    // WriteFile counts in a DWORD.
    constexpr std::size_t largestWrite = std::size_t{1} << 30;
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min(bytes.size(), largestWrite));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), size, &written, nullptr)) {
            const DWORD error = ::GetLastError();
            return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
        }
        if (written == 0) {
            return ERROR_SUCCESS;
        }
        bytes.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

DWORD writeWholeToConsole(HANDLE handle, std::wstring_view text) {
    // Large writes to a console have failed on older Windows: a few thousand characters
    // at a time.
    constexpr std::size_t largestWrite = 8192;
    while (!text.empty()) {
        const auto size = static_cast<DWORD>(std::min(text.size(), largestWrite));
        DWORD written = 0;
        if (!::WriteConsoleW(handle, text.data(), size, &written, nullptr)) {
            const DWORD error = ::GetLastError();
            return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
        }
        if (written == 0) {
            return ERROR_SUCCESS;
        }
        text.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

}  // namespace fchron
