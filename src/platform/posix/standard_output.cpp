#include "platform/posix/standard_output.h"
#include "platform/standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fchron {

namespace {

// A descriptor left non-blocking by another program: wait until it takes more.
void waitUntilWritable(int descriptor) {
    pollfd request{descriptor, POLLOUT, 0};
    while (::poll(&request, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

void writeWithoutMemory(int stream, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(stream, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0 || errno != EINTR) {
            return;
        }
    }
}

// A write error drops the bytes refused: a closed pipe or a full disk must not
// end the run.
void PosixStandardOutput::writeOut(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0) {
            return;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitUntilWritable(descriptor_);
        } else if (errno != EINTR) {
            if (refusedWith_ == 0) {
                refusedWith_ = errno;
            }
            return;
        }
    }
}

std::string PosixStandardOutput::writeFailure() const {
    return refusedWith_ == 0 ? std::string() : std::string(std::strerror(refusedWith_));
}

}  // namespace fchron
