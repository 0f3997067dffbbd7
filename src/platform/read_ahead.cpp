/*
 * Serves both kinds of read from one piece: read() goes through readView() and copies only when
 * the view lies outside the caller's buffer. The source is asked only when [next_, end_) is empty,
 * which keeps the bytes in order.
 */
#include "platform/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace fchron {

ReadAhead::ReadAhead(std::size_t capacity, Source source)
    : source_(std::move(source)), capacity_(capacity) {}

TransferResult ReadAhead::read(char* buffer, std::size_t size) {
    const ReadView view = readView({buffer, size}, size);
    if (view.bytes.data() != buffer && !view.bytes.empty()) {
        std::memcpy(buffer, view.bytes.data(), view.bytes.size());
    }
    return {view.error, view.bytes.size()};
}

ReadView ReadAhead::readView(std::span<char> buffer, std::size_t most) {
    if (next_ == end_) {
        // A request as large as a piece gains nothing from one.
        if (buffer.empty() || buffer.size() >= capacity_ || !havePiece()) {
            return viewOfRead(source_(buffer.data(), buffer.size()), buffer.data());
        }
        const TransferResult piece = source_(piece_.get(), capacity_);
        if (piece.error != HostError::None || piece.count == 0) {
            // next_ and end_ stay equal, so the next request asks the source again.
            return {piece.error};
        }
        next_ = 0;
        end_ = std::min(piece.count, capacity_);
    }
    const std::size_t count = std::min(most, end_ - next_);
    // A view holds only until the next piece is read over it.
    const char* const bytes = piece_.get() + next_;
    next_ += count;
    return {HostError::None, {bytes, count}};
}

bool ReadAhead::havePiece() {
    if (!piece_) {
        piece_.reset(new (std::nothrow) char[capacity_]);
    }
    return piece_ != nullptr;
}

}  // namespace fchron
