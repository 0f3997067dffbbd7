#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/file_system.h"

namespace fchron {

// A disk file read ahead in large pieces and handed out in the small blocks the line
// reader asks for: the same bytes in the same order, with one host request a piece
// instead of one a block. Nothing is remembered but the bytes not yet handed out: the
// end of the data and a refusal are passed on when the request that meets them comes,
// and the request after them asks the host again, as a direct read would. The host
// hands over the bytes before a place it cannot read and refuses only the read that
// starts there, so a read failure still comes at the block that could not be read.
class ReadAhead {
  public:
    // Reads up to `size` bytes at the file's position; a count of 0 at the end of the data.
    using Source = std::function<TransferResult(char* buffer, std::size_t size)>;

    // A piece is `capacity` bytes.
    ReadAhead(std::size_t capacity, Source source);

    // Up to `size` of the bytes held; when none is held, the next piece is read first.
    TransferResult read(char* buffer, std::size_t size);
    // The same, without copying the bytes held: `bytes` points to them in the piece, or
    // to `buffer` when the file had to be read as asked. They stay until the next request.
    TransferResult readInPlace(char* buffer, std::size_t size, const char*& bytes);
    // Up to `most` of the bytes held, in place, without reading; 0 when none is held.
    std::size_t takeHeld(std::size_t most, const char*& bytes);

  private:
    // The storage of a piece, taken at the first request that needs it.
    bool havePiece();

    Source source_;
    std::size_t capacity_;
    std::unique_ptr<char[]> piece_;
    std::size_t next_ = 0;  // the first byte not yet handed out
    std::size_t end_ = 0;   // one past the last byte held
};

}  // namespace fchron
