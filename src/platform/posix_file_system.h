#pragma once

#include <memory>

#include "platform/file_system.h"

namespace fchron {

// The host's files seen as drive C:, whose root is the host's "/". A resolved name
// is found component by component: a host entry matches when it equals the
// component ignoring letter case, or when its own eight-plus-three form does
// ("bulletins" is BULLETIN.S); an exact match wins, then the first in byte order.
// New files get the resolved, upper-case name. Other drives do not exist. A file
// replaced whole is written under a dot-led name beside it and renamed over it.
class PosixFileSystem : public FileSystem {
  public:
    PosixFileSystem();
    // Gives back terminals still in raw mode and drops replacements still open.
    ~PosixFileSystem() override;
    PosixFileSystem(const PosixFileSystem&) = delete;
    PosixFileSystem& operator=(const PosixFileSystem&) = delete;

    std::optional<std::string> currentDirectory(char drive) override;
    char currentDrive() override { return 'C'; }
    OpenResult openForReading(const std::string& resolvedName) override;
    OpenResult openForWriting(const std::string& resolvedName) override;
    OpenResult create(const std::string& resolvedName) override;
    OpenResult openForReplacement(const std::string& resolvedName) override;
    OpenResult openDevice(HostDevice device, DeviceDirection direction) override;
    TransferResult read(FileHandle handle, char* buffer, std::size_t size) override;
    TransferResult write(FileHandle handle, const char* bytes, std::size_t size) override;
    HostError close(FileHandle handle) override;
    void discard(FileHandle handle) override;
    bool isCharacterDevice(FileHandle handle) override;
    bool isRegularFile(FileHandle handle) override;
    std::optional<FileIdentity> identityOf(FileHandle handle) override;
    HostError setRawMode(FileHandle handle) override;

  private:
    HostError cutAtPosition(FileHandle handle);
    void restoreTerminal(FileHandle handle);

    // Terminal settings from before raw mode, given back at closing; the system's type
    // for them stays in the implementation.
    struct SavedTerminals;
    std::unique_ptr<SavedTerminals> savedTerminals_;
    // The handles open by replacement, with the files they are to replace.
    struct Replacements;
    std::unique_ptr<Replacements> replacements_;
};

}  // namespace fchron
