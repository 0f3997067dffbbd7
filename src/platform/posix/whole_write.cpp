/*
 * Loops over partial writes until the text is used up, waiting in poll() while a non-blocking
 * descriptor is full.
 */
#include "platform/posix/whole_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace fchron {

namespace {

void waitUntilWritable(int descriptor) {
    pollfd request{descriptor, POLLOUT, 0};
    // Only an interruption repeats the wait; after any other outcome the next write() finds the
    // descriptor's state and reports its errno.
    while (::poll(&request, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

int writeWhole(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0) {
            return 0;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitUntilWritable(descriptor);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace fchron
