#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/drive_folders.h"
#include "platform/file_system.h"
#include "platform/read_ahead_files.h"
#include "platform/win32/handle_table.h"

namespace fchron {

// Windows' files seen as DOS drives: a drive letter is the host's own drive of that
// letter unless the drive folders give it a folder, which is then the drive's root and
// which ".." never climbs above. The current drive is the working folder's, and its
// relative names start at the working folder. A resolved name is found component by
// component, and the best entry of each folder answers each (EntryChoice): the one
// spelled exactly as the component, else the one equal to it ignoring letter case, else
// the one whose own eight-plus-three form it is ("bulletins" is BULLETIN.S; Windows'
// own short names play no part). Two entries tied for the best answer make the name
// ambiguous, and it is not found. New files get the resolved, upper-case name. A file
// replaced whole is written under a dot-led name beside it and put in its place with
// ReplaceFileW (Win32Replacement).
//
// A regular file opened for reading is read ahead (ReadAhead), as on POSIX hosts;
// devices, pipes and the console are read as asked.
class Win32FileSystem : public FileSystem {
  public:
    // The piece a regular file is read ahead in, as on POSIX hosts.
    static constexpr std::size_t readAheadSize = 256 * 1024;

    explicit Win32FileSystem(DriveFolders drives = {});
    // Gives back consoles still in raw mode, drops replacements still open and closes
    // what is still open.
    ~Win32FileSystem() override;
    Win32FileSystem(const Win32FileSystem&) = delete;
    Win32FileSystem& operator=(const Win32FileSystem&) = delete;

    std::optional<std::string> currentDirectory(char drive) override;
    char currentDrive() override;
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
    bool readWouldWait(FileHandle handle) override;
    HostError setRawMode(FileHandle handle) override;

  private:
    // The host primitives the name search stands on.
    struct Folders;
    Folders folders();
    // The host folder a drive's names start at ("C:\", or the folder given for it).
    std::optional<std::wstring> driveRoot(char drive) const;
    OpenResult opened(Win32HandleTable::NativeHandle native);
    OpenResult openPath(const std::wstring& path, unsigned long access, unsigned long disposition,
                        bool creating);
    TransferResult readAsAsked(FileHandle handle, char* buffer, std::size_t size);
    void startReadingAhead(FileHandle handle);
    void restoreTerminal(FileHandle handle);

    // The handles open by replacement, with the files they are to replace.
    struct Replacements;
    std::unique_ptr<Replacements> replacements_;
    Win32HandleTable handles_;
    // Console modes from before raw mode, given back at closing.
    std::map<FileHandle, unsigned long> savedConsoleModes_;
    DriveFolders drives_;
    // The regular files open for reading.
    ReadAheadFiles readAhead_;
};

}  // namespace fchron
