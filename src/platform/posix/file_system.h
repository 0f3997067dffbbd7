#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/drive_folders.h"
#include "platform/file_system.h"
#include "platform/posix/read_wait.h"
#include "platform/read_ahead_files.h"

namespace fchron {

// The host's files seen as DOS drives: C: is the host's "/" unless the drive folders
// say otherwise, and each drive given is a host folder that ".." never climbs above.
// C: is the current drive, and its relative names start at the host's working
// folder. A resolved name is found component by component, and the best host entry
// answers each: the one spelled exactly as the component, else the one equal to it
// ignoring letter case, else the one whose own eight-plus-three form it is
// ("bulletins" is BULLETIN.S). Two entries tied for the best answer make the name
// ambiguous, and it is not found: no guess is made. New files get the resolved,
// upper-case name. A file replaced whole is written under a dot-led name beside it and
// renamed over it.
//
// A regular file opened for reading is read ahead (ReadAhead): the program asks for it
// in blocks of 512 bytes, and a system call for every block took close to half the
// time of a run on a long caller log; readView hands out the bytes read ahead where
// they lie. Devices, pipes and terminals are read as asked.
class PosixFileSystem : public FileSystem {
  public:
    // The piece a regular file is read ahead in. Pieces of 64 KiB to 1 MiB take the same
    // time on a long log; this one keeps the program's peak memory under 2 MiB.
    static constexpr std::size_t readAheadSize = 256 * 1024;

    explicit PosixFileSystem(DriveFolders drives = {});
    // Gives back terminals still in raw mode and drops replacements still open.
    ~PosixFileSystem() override;
    PosixFileSystem(const PosixFileSystem&) = delete;
    PosixFileSystem& operator=(const PosixFileSystem&) = delete;

    std::optional<std::string> currentDirectory(char drive) override;
    char currentDrive() override { return 'C'; }
    bool relativeToWorkingFolder(char drive) override;
    std::size_t workingFolderDepth(char drive) override;
    HostEntry lookUp(const std::string& resolvedName) override;
    OpenResult openForReading(const std::string& resolvedName) override;
    OpenResult openForWriting(const std::string& resolvedName) override;
    OpenResult create(const std::string& resolvedName) override;
    OpenResult openForReplacement(const std::string& resolvedName,
                                  std::optional<FileHandle> replaced) override;
    std::optional<FreeRoom> freeRoomFor(const std::string& resolvedName) override;
    bool hasDevice(HostDevice device) override;
    void pauseBeforeRetry(int attempt) override;
    OpenResult openDevice(HostDevice device, DeviceDirection direction) override;
    TransferResult read(FileHandle handle, char* buffer, std::size_t size) override {
        return readAhead_.read(handle, buffer, size);
    }
    // A fast path: see doc/performance.md.
    ReadView readView(FileHandle handle, std::span<char> buffer, std::size_t most) override {
        return readAhead_.readView(handle, buffer, most);
    }
    TransferResult write(FileHandle handle, const char* bytes, std::size_t size) override;
    HostError close(FileHandle handle) override;
    void discard(FileHandle handle) override;
    bool isCharacterDevice(FileHandle handle) override;
    bool isRegularFile(FileHandle handle) override;
    std::optional<FileIdentity> identityOf(FileHandle handle) override;
    bool readMayWait(FileHandle handle) override { return !isRegularFile(handle); }
    bool readWouldWait(FileHandle handle) override { return fchron::readWouldWait(handle); }
    HostError setRawMode(FileHandle handle) override;

  private:
    TransferResult readAsAsked(FileHandle handle, char* buffer, std::size_t size);
    void startReadingAhead(FileHandle handle);
    HostError cutAtPosition(FileHandle handle);
    void restoreTerminal(FileHandle handle);

    // Terminal settings from before raw mode, given back at closing; the system's type
    // for them stays in the implementation.
    struct SavedTerminals;
    std::unique_ptr<SavedTerminals> savedTerminals_;
    // The handles open by replacement, with the files they are to replace.
    struct Replacements;
    std::unique_ptr<Replacements> replacements_;
    DriveFolders drives_;
    // The regular files open for reading.
    ReadAheadFiles readAhead_;
};

}  // namespace fchron
