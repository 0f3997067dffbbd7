#include "platform/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace fchron {

ReadAhead::ReadAhead(std::size_t capacity, Source source)
    : source_(std::move(source)), capacity_(capacity) {}

TransferResult ReadAhead::read(char* buffer, std::size_t size) {
    const char* bytes = nullptr;
    const TransferResult result = readInPlace(buffer, size, bytes);
    if (bytes != buffer && result.count > 0) {
        std::memcpy(buffer, bytes, result.count);
    }
    return result;
}

TransferResult ReadAhead::readInPlace(char* buffer, std::size_t size, const char*& bytes) {
    bytes = buffer;
    if (next_ == end_) {
        // A request as large as a piece gains nothing from one; without room for a
        // piece the file is read as asked.
        if (size == 0 || size >= capacity_ || !havePiece()) {
            return source_(buffer, size);
        }
        const TransferResult piece = source_(piece_.get(), capacity_);
        if (piece.error != HostError::None || piece.count == 0) {
            return piece;
        }
        next_ = 0;
        end_ = std::min(piece.count, capacity_);
    }
    const std::size_t count = std::min(size, end_ - next_);
    bytes = piece_.get() + next_;
    next_ += count;
    return {HostError::None, count};
}

std::size_t ReadAhead::takeHeld(std::size_t most, const char*& bytes) {
    const std::size_t count = std::min(most, end_ - next_);
    if (count > 0) {
        bytes = piece_.get() + next_;
        next_ += count;
    }
    return count;
}

bool ReadAhead::havePiece() {
    if (!piece_) {
        piece_.reset(new (std::nothrow) char[capacity_]);
    }
    return piece_ != nullptr;
}

}  // namespace fchron
