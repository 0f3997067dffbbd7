// POSIX only: Windows has its own in platform/win32/whole_write.h.
#pragma once

#include <string_view>

namespace fchron {

// Writes all of `bytes` to `descriptor`, again where a signal interrupts the write and,
// on a descriptor left non-blocking by another program, once it takes more. 0 when every
// byte went out, or the host stopped taking more without refusing; else the errno of the
// refusal, the rest dropped. Takes no memory and calls only async-signal-safe functions,
// so that it serves a signal handler and the want of memory too.
int writeWhole(int descriptor, std::string_view bytes);

}  // namespace fchron
