/*
 * Puts a ReadAhead in front of a disk file opened for reading and keeps it in ahead_ under the
 * file's handle. The read methods look the handle up there, and one without an entry goes straight
 * to the fake.
 */
#include "platform/testing/read_ahead_file_system.h"

namespace fchron {

OpenResult ReadAheadFileSystem::openForReading(const std::string& resolvedName) {
    const OpenResult opened = files_.openForReading(resolvedName);
    if (opened.error == HostError::None && !files_.isCharacterDevice(opened.handle)) {
        const FileHandle handle = opened.handle;
        // Replaces an entry still held under the same handle, whose leftover bytes would belong to
        // another file. The callback keeps this, so the object must not move while the entry
        // lives.
        ahead_.insert_or_assign(handle,
                                ReadAhead(pieceSize_, [this, handle](char* to, std::size_t n) {
                                    return files_.read(handle, to, n);
                                }));
    }
    return opened;
}

TransferResult ReadAheadFileSystem::read(FileHandle handle, char* buffer, std::size_t size) {
    const auto ahead = ahead_.find(handle);
    return ahead != ahead_.end() ? ahead->second.read(buffer, size)
                                 : files_.read(handle, buffer, size);
}

TransferResult ReadAheadFileSystem::readInPlace(FileHandle handle, char* buffer, std::size_t size,
                                                const char*& bytes) {
    const auto ahead = ahead_.find(handle);
    if (ahead == ahead_.end()) {
        // The bytes land in the caller's own buffer here, so the view has to point there.
        bytes = buffer;
        return files_.read(handle, buffer, size);
    }
    return ahead->second.readInPlace(buffer, size, bytes);
}

std::size_t ReadAheadFileSystem::takeHeld(FileHandle handle, std::size_t most, const char*& bytes) {
    const auto ahead = ahead_.find(handle);
    return ahead != ahead_.end() ? ahead->second.takeHeld(most, bytes) : 0;
}

}  // namespace fchron
