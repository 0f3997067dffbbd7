// Windows only: a POSIX process is handed its arguments already split.
#pragma once

#include <string>
#include <vector>

namespace fchron {

// The arguments of a Windows command line after the program's name, split as
// CommandLineToArgvW splits it (the C runtime's rules: quotes group, backslashes
// escape only a quote), each as UTF-8.
std::vector<std::string> commandLineArguments(const std::wstring& commandLine);

}  // namespace fchron
