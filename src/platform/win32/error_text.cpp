#include "platform/win32/error_text.h"

#include <utility>

#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

// The system's text in `language`; empty when it has none in that language.
std::wstring systemText(DWORD error, DWORD language) {
    wchar_t* text = nullptr;
    const DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length = ::FormatMessageW(flags, nullptr, error, language,
                                          reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring found = length > 0 && text ? std::wstring(text, length) : std::wstring();
    ::LocalFree(text);
    return found;
}

// One line, without the line ends and the full stop that close the system's texts.
std::wstring asOneLine(std::wstring text) {
    std::erase(text, L'\r');
    for (wchar_t& c : text) {
        if (c == L'\n') {
            c = L' ';
        }
    }
    const std::size_t end = text.find_last_not_of(L" \t.");
    text.erase(end == std::wstring::npos ? 0 : end + 1);
    return text;
}

}  // namespace

std::string win32ErrorText(DWORD error) {
    std::wstring text = systemText(error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (text.empty()) {
        text = systemText(error, 0);  // the user's language, as the system chooses it
    }
    text = asOneLine(std::move(text));
    if (text.empty()) {
        return "Unknown error " + std::to_string(error);
    }
    return bytesOfWide(text);
}

}  // namespace fchron
