#include "platform/win32/clock.h"

#include <windows.h>

namespace fchron {

// The tick count moves in steps of the system timer, about 16 ms: fine enough for
// frames of about 33 ms, and it is read at no cost.
std::int64_t Win32Clock::milliseconds() {
    return static_cast<std::int64_t>(::GetTickCount64());
}

}  // namespace fchron
