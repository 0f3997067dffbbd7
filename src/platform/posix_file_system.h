#pragma once

#include <termios.h>

#include <cstddef>
#include <map>

#include "platform/file_system.h"
#include "platform/read_ahead.h"

namespace fchron {

// The host's files seen as drive C:, whose root is the host's "/". A resolved name
// is found component by component: a host entry matches when it equals the
// component ignoring letter case, or when its own eight-plus-three form does
// ("bulletins" is BULLETIN.S); an exact match wins, then the first in byte order.
// New files get the resolved, upper-case name. Other drives do not exist.
//
// A regular file opened for reading is read ahead (ReadAhead): the program takes it
// in blocks of 512 bytes, and a system call for every block took close to half the
// time of a run on a long caller log. Devices, pipes and terminals are read as asked.
class PosixFileSystem : public FileSystem {
  public:
    // The piece a regular file is read ahead in. Pieces of 64 KiB to 1 MiB take the same
    // time on a long log; this one keeps the program's peak memory under 2 MiB.
    static constexpr std::size_t readAheadSize = 256 * 1024;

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
    HostError setRawMode(FileHandle handle) override;

  private:
    void startReadingAhead(FileHandle handle);
    HostError cutAtPosition(FileHandle handle);
    void restoreTerminal(FileHandle handle);

    // Terminal settings from before raw mode, given back at closing.
    std::map<FileHandle, termios> savedTerminals_;
    // The regular files open for reading.
    std::map<FileHandle, ReadAhead> readAhead_;
};

}  // namespace fchron
