#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

#include "platform/file_system.h"

namespace fchron {

// A disk file read ahead in large pieces and handed out in the blocks the line reader
// asks for: the same bytes in the same order, with one host request a piece instead of
// one a block. Nothing is remembered but the bytes of the piece not yet handed out:
// the end of the data and a refusal are passed on when the request that meets them
// comes, and the request after them asks the host again, as a direct read would. The
// host hands over the bytes before a place it cannot read and refuses only the read
// that starts there, so a read failure still comes at the block that could not be read.
class ReadAhead {
  public:
    // Reads up to `size` bytes at the file's position; a count of 0 at the end of the data.
    using Source = std::function<TransferResult(char* buffer, std::size_t size)>;

    // A piece is `capacity` bytes.
    ReadAhead(std::size_t capacity, Source source);

    // Up to `size` bytes, copied into `buffer` (FileSystem::read).
    TransferResult read(char* buffer, std::size_t size);
    // Up to `most` of the bytes read ahead, where they lie in the piece; when none is
    // left, the next piece is read first (FileSystem::readView). A request for a whole
    // piece or more, or one made without the storage for a piece, is read into `buffer`
    // as asked.
    // A fast path: see doc/performance.md.
    ReadView readView(std::span<char> buffer, std::size_t most);

  private:
    // The storage of a piece, taken at the first request that needs it.
    bool havePiece();

    Source source_;
    std::size_t capacity_;
    std::unique_ptr<char[]> piece_;
    std::size_t next_ = 0;  // the first byte not yet handed out
    std::size_t end_ = 0;   // one past the last byte read ahead
};

}  // namespace fchron
