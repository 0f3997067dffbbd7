/*
 * Converts between bytes and UTF-16 with the usual pair of Windows calls, the first to measure and
 * the second to fill. An empty result stands for failure as well as for empty input.
 */
#include "platform/win32_wide_text.h"

#include <windows.h>

#include <climits>

namespace fchron {

namespace {

constexpr UINT dosCodePage = 437;

// The text in `codePage`, or empty when it does not convert (flags: how strictly).
std::wstring converted(std::string_view bytes, UINT codePage, DWORD flags) {
    // The Windows call takes its length as an int, so a longer text cannot be passed.
    if (bytes.empty() || bytes.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring wideText(std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    std::wstring wide = converted(bytes, CP_UTF8, MB_ERR_INVALID_CHARS);
    return wide.empty() ? converted(bytes, dosCodePage, 0) : wide;
}

std::string bytesOfWide(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace fchron
