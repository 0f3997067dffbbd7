/*
 * Asks Windows for its message in US English, then in the default language, trims it and converts
 * it to bytes, falling back to the bare number when nothing is left.
 */
#include "platform/win32_error_text.h"

#include <windows.h>

#include <string_view>

#include "platform/win32_wide_text.h"

namespace fchron {

namespace {

std::wstring messageIn(DWORD error, DWORD language) {
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER Windows stores the address of its own buffer in text,
    // hence the cast; LocalFree must release it after the copy.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text) {
        return {};
    }
    std::wstring message(text, length);
    ::LocalFree(text);
    return message;
}

// The line end and the full stop that end Windows' texts go, as do surrounding spaces.
std::wstring_view trimmed(std::wstring_view text) {
    // "denied.\r\n" loses the LF, the CR and the full stop in turn.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && text.front() == L' ') {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace

std::string win32ErrorText(std::uint32_t error) {
    std::wstring message = messageIn(error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (message.empty()) {
        message = messageIn(error, 0);  // the system's own language
    }
    // A view into message, which must stay unchanged until the return.
    const std::wstring_view text = trimmed(message);
    if (text.empty()) {
        return "error " + std::to_string(error);
    }
    return bytesOfWide(text);
}

}  // namespace fchron
