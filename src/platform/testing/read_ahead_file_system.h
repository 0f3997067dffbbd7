#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "platform/read_ahead.h"
#include "platform/testing/fake_file_system.h"

namespace fchron {

// A fake file system whose disk files opened for reading are read ahead as the POSIX
// host reads them, in pieces of `pieceSize` bytes (ReadAhead), with the bytes held
// handed out in place and taken by takeHeld. Everything else goes to the fake as it is,
// so its refusals, short reads and unreadable places apply to the pieces.
class ReadAheadFileSystem : public FileSystem {
  public:
    ReadAheadFileSystem(FakeFileSystem& files, std::size_t pieceSize)
        : files_(files), pieceSize_(pieceSize) {}

    std::optional<std::string> currentDirectory(char drive) override {
        return files_.currentDirectory(drive);
    }
    char currentDrive() override { return files_.currentDrive(); }
    bool relativeToWorkingFolder(char drive) override {
        return files_.relativeToWorkingFolder(drive);
    }
    HostEntry lookUp(const std::string& resolvedName) override {
        return files_.lookUp(resolvedName);
    }
    OpenResult openForReading(const std::string& resolvedName) override;
    OpenResult openForWriting(const std::string& resolvedName) override {
        return files_.openForWriting(resolvedName);
    }
    OpenResult create(const std::string& resolvedName) override {
        return files_.create(resolvedName);
    }
    OpenResult openForReplacement(const std::string& resolvedName,
                                  std::optional<FileHandle> replaced) override {
        return files_.openForReplacement(resolvedName, replaced);
    }
    OpenResult openDevice(HostDevice device, DeviceDirection direction) override {
        return files_.openDevice(device, direction);
    }
    TransferResult read(FileHandle handle, char* buffer, std::size_t size) override;
    TransferResult readInPlace(FileHandle handle, char* buffer, std::size_t size,
                               const char*& bytes) override;
    std::size_t takeHeld(FileHandle handle, std::size_t most, const char*& bytes) override;
    TransferResult write(FileHandle handle, const char* bytes, std::size_t size) override {
        return files_.write(handle, bytes, size);
    }
    HostError close(FileHandle handle) override {
        ahead_.erase(handle);
        return files_.close(handle);
    }
    void discard(FileHandle handle) override {
        ahead_.erase(handle);
        files_.discard(handle);
    }
    bool isCharacterDevice(FileHandle handle) override { return files_.isCharacterDevice(handle); }
    bool isRegularFile(FileHandle handle) override { return files_.isRegularFile(handle); }
    std::optional<FileIdentity> identityOf(FileHandle handle) override {
        return files_.identityOf(handle);
    }
    bool readMayWait(FileHandle handle) override { return files_.readMayWait(handle); }
    bool readWouldWait(FileHandle handle) override { return files_.readWouldWait(handle); }
    HostError setRawMode(FileHandle handle) override { return files_.setRawMode(handle); }

  private:
    FakeFileSystem& files_;
    std::size_t pieceSize_;
    std::map<FileHandle, ReadAhead> ahead_;
};

}  // namespace fchron
