#include "platform/posix/system_info.h"

#include <csignal>

namespace fchron {

// A closed pipe or a file size limit would otherwise kill the process; ignored, they
// come back as write errors, which the run turns into its own failures. Ctrl-C keeps
// the host's default: the run installs no handler of its own for it.
void PosixSystemInfo::takeOverCriticalErrors() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

// The run ends right after this; the signals stay ignored so the last flush of
// standard output cannot be killed by a closed pipe either.
void PosixSystemInfo::giveBackCriticalErrors() {}

}  // namespace fchron
