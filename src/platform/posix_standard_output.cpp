#include "platform/posix_standard_output.h"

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

PosixStandardOutput::PosixStandardOutput(int descriptor)
    : descriptor_(descriptor), buffer_(std::make_unique<char[]>(bufferSize)) {}

PosixStandardOutput::~PosixStandardOutput() {
    flush();
}

void PosixStandardOutput::write(std::string_view bytes) {
    if (bytes.size() > bufferSize - used_) {
        flush();
    }
    if (bytes.size() >= bufferSize) {
        writeOut(bytes);
        return;
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void PosixStandardOutput::flush() {
    const std::string_view held(buffer_.get(), used_);
    used_ = 0;
    writeOut(held);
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
            return;
        }
    }
}

}  // namespace fchron
