#pragma once

#include <cstddef>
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
    // From now on `handle` is read ahead in pieces of `pieceSize` from `source`; without
    // the storage for it, it is read as asked, a block a request.
    void start(FileHandle handle, std::size_t pieceSize, ReadAhead::Source source) {
        try {
            files_.insert_or_assign(handle, ReadAhead(pieceSize, std::move(source)));
        } catch (const std::bad_alloc&) {
        }
    }
    void stop(FileHandle handle) { files_.erase(handle); }

    // FileSystem::read; readAsAsked(buffer, size) reads a file that is not read ahead.
    template <typename ReadAsAsked>
    TransferResult read(FileHandle handle, char* buffer, std::size_t size,
                        ReadAsAsked&& readAsAsked) {
        if (const auto ahead = files_.find(handle); ahead != files_.end()) {
            return ahead->second.read(buffer, size);
        }
        return readAsAsked(buffer, size);
    }
    // FileSystem::readView.
    // A fast path: see doc/performance.md.
    template <typename ReadAsAsked>
    ReadView readView(FileHandle handle, std::span<char> buffer, std::size_t most,
                      ReadAsAsked&& readAsAsked) {
        if (const auto ahead = files_.find(handle); ahead != files_.end()) {
            return ahead->second.readView(buffer, most);
        }
        return viewOfRead(readAsAsked(buffer.data(), buffer.size()), buffer.data());
    }

  private:
    std::map<FileHandle, ReadAhead> files_;
};

}  // namespace fchron
