#pragma once

#include <cstdint>
#include <string>

namespace fchron {

// Windows' own English text for a code of GetLastError (a DWORD), as UTF-8 and without
// the closing period and line end ("The system cannot find the file specified"), the
// way strerror's texts come; "error N" where Windows has none.
std::string win32ErrorText(std::uint32_t error);

}  // namespace fchron
