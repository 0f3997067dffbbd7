#pragma once

#include <termios.h>

#include <map>

#include "platform/file_system.h"
#include "platform/posix_read_wait.h"

namespace fchron {

// The host's files seen as drive C:, whose root is the host's "/". A resolved name
// is found component by component: a host entry matches when it equals the
// component ignoring letter case, or when its own eight-plus-three form does
// ("bulletins" is BULLETIN.S); an exact match wins, then the first in byte order.
// New files get the resolved, upper-case name. Other drives do not exist.
class PosixFileSystem : public FileSystem {
  public:
    PosixFileSystem() = default;
    // Gives back terminals still in raw mode.
    ~PosixFileSystem() override;
    PosixFileSystem(const PosixFileSystem&) = delete;
    PosixFileSystem& operator=(const PosixFileSystem&) = delete;

    std::optional<std::string> currentDirectory(char drive) override;
    char currentDrive() override { return 'C'; }
    OpenResult openForReading(const std::string& resolvedName) override;
    OpenResult openForWriting(const std::string& resolvedName) override;
    OpenResult create(const std::string& resolvedName) override;
    OpenResult openDevice(HostDevice device, DeviceDirection direction) override;
    TransferResult read(FileHandle handle, char* buffer, std::size_t size) override;
    TransferResult write(FileHandle handle, const char* bytes, std::size_t size) override;
    HostError close(FileHandle handle) override;
    bool isCharacterDevice(FileHandle handle) override;
    bool readMayWait(FileHandle handle) override { return !isDiskFile(handle); }
    bool readWouldWait(FileHandle handle) override { return fchron::readWouldWait(handle); }
    HostError setRawMode(FileHandle handle) override;

  private:
    HostError cutAtPosition(FileHandle handle);
    void restoreTerminal(FileHandle handle);

    // Terminal settings from before raw mode, given back at closing.
    std::map<FileHandle, termios> savedTerminals_;
};

}  // namespace fchron
