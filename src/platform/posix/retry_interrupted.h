// POSIX only: Windows calls are not interrupted by signal handlers (no EINTR).
#pragma once

#include <cerrno>

namespace fchron {

// A system call made again while a signal handler interrupts it (EINTR).
template <typename Call>
auto retryInterrupted(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) {
        result = call();
    }
    return result;
}

}  // namespace fchron
