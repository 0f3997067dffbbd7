#include "platform/buffered_output.h"

#include <cstring>

namespace fchron {

BufferedOutput::BufferedOutput() : buffer_(std::make_unique<char[]>(bufferSize)) {
    room_ = buffer_.get();
    roomEnd_ = buffer_.get() + bufferSize;
}

// What is held goes first when the bytes do not fit beside it; a text as long as
// the buffer goes out on its own.
void BufferedOutput::write(std::string_view bytes) {
    if (bytes.size() > roomLeft()) {
        flush();
    }
    if (bytes.size() >= bufferSize) {
        writeOut(bytes);
        return;
    }
    std::memcpy(room_, bytes.data(), bytes.size());
    room_ += bytes.size();
}

void BufferedOutput::flush() {
    const std::string_view held(buffer_.get(), static_cast<std::size_t>(room_ - buffer_.get()));
    room_ = buffer_.get();
    writeOut(held);
}

}  // namespace fchron
