#pragma once

#include "platform/host_error.h"

namespace fchron {

// What a request was doing when the host refused it: the same errno can mean a full
// directory on creation and a full disk on writing.
enum class PosixRequest { Open, Create, Read, Write, Close, Device };

// The HostError for an errno. A refusal no case names is a device failure on a character
// device and Other anywhere else.
HostError hostErrorOf(int error, PosixRequest request = PosixRequest::Open,
                      bool characterDevice = false);

}  // namespace fchron
