#include "platform/win32/command_line.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>

#include "platform/win32/wide_text.h"

namespace fchron {

std::vector<std::string> commandLineArguments(const std::wstring& commandLine) {
    // An empty line would be split into the program's own path.
    if (commandLine.empty()) {
        return {};
    }
    int count = 0;
    wchar_t** const words = ::CommandLineToArgvW(commandLine.c_str(), &count);
    if (!words) {
        return {};
    }
    struct Freed {
        void operator()(wchar_t** words) const { ::LocalFree(words); }
    };
    const std::unique_ptr<wchar_t*, Freed> held(words);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(bytesOfWide(words[i]));
    }
    return arguments;
}

}  // namespace fchron
