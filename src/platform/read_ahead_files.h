#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <new>
#include <span>
#include <utility>

#include "platform/file_system.h"
#include "platform/read_ahead.h"

namespace fchron {

// The regular files of a host's file system that are read ahead (ReadAhead), by handle.
// A handle without one, a device's or a pipe's, is read as asked: one request of the
// host for each read, by the function the file system gives.
class ReadAheadFiles {
  public:
    using ReadAsAsked = std::function<TransferResult(FileHandle, char*, std::size_t)>;

    explicit ReadAheadFiles(ReadAsAsked readAsAsked) : readAsAsked_(std::move(readAsAsked)) {}

    // From now on `handle` is read ahead in pieces of `pieceSize` from `source`; without
    // the storage for it, it is read as asked, a block a request.
    void start(FileHandle handle, std::size_t pieceSize, ReadAhead::Source source) {
        try {
            files_.insert_or_assign(handle, ReadAhead(pieceSize, std::move(source)));
        } catch (const std::bad_alloc&) {
        }
    }
    void stop(FileHandle handle) { files_.erase(handle); }

    // FileSystem::read.
    TransferResult read(FileHandle handle, char* buffer, std::size_t size) {
        if (const auto ahead = files_.find(handle); ahead != files_.end()) {
            return ahead->second.read(buffer, size);
        }
        return readAsAsked_(handle, buffer, size);
    }
    // FileSystem::readView.
    // A fast path: see doc/performance.md.
    ReadView readView(FileHandle handle, std::span<char> buffer, std::size_t most) {
        if (const auto ahead = files_.find(handle); ahead != files_.end()) {
            return ahead->second.readView(buffer, most);
        }
        return viewOfRead(readAsAsked_(handle, buffer.data(), buffer.size()), buffer.data());
    }

  private:
    ReadAsAsked readAsAsked_;
    std::map<FileHandle, ReadAhead> files_;
};

}  // namespace fchron
