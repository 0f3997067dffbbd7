#include "platform/posix/read_wait.h"

#include <poll.h>
#include <sys/stat.h>

#include <cerrno>

namespace fchron {

bool isDiskFile(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool readWouldWait(int descriptor) {
    pollfd request{descriptor, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&request, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // An end, a hang-up or an error is no wait either: the read reports it at once.
    return ready == 0;
}

}  // namespace fchron
