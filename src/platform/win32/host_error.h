#pragma once

#include <cstdint>

#include "platform/host_error.h"

namespace fchron {

// What a request was doing when Windows refused it: the same code can mean a full
// directory on creation and a full disk on writing.
enum class Win32Request { Open, Create, Read, Write, Close, Device };

// The HostError for a code of GetLastError (a DWORD). A refusal no case names is a
// device failure on a character device and Other anywhere else.
HostError hostErrorOf(std::uint32_t error, Win32Request request = Win32Request::Open,
                      bool characterDevice = false);

// The same for the code GetLastError gives now.
HostError lastHostError(Win32Request request = Win32Request::Open, bool characterDevice = false);

}  // namespace fchron
