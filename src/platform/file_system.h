#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace fchron {

using FileHandle = int;

struct OpenResult {
    HostError error = HostError::None;
    FileHandle handle = -1;
};

struct TransferResult {
    HostError error = HostError::None;
    std::size_t count = 0;  // bytes read or written when error is None
};

// What a buffered read hands out (FileSystem::readView).
struct ReadView {
    HostError error = HostError::None;
    std::string_view bytes{};  // when error is None; empty at the end of the data
};

// The view of what a read into `buffer` brought.
inline ReadView viewOfRead(const TransferResult& read, const char* buffer) {
    return {read.error, {buffer, read.error == HostError::None ? read.count : 0}};
}

// The character devices the program can reach by a device name ("LPT1:", "COM2:", ...).
enum class HostDevice {
    Keyboard,    // the terminal on standard input
    ConsoleOut,  // standard output
    Serial1,     // /dev/ttyS0
    Serial2,     // /dev/ttyS1
    Printer1,    // /dev/lp0
    Printer2,    // /dev/lp1
    Printer3,    // /dev/lp2
};

enum class DeviceDirection { Input, Output };

// Which host file a handle stands for: the same through every name of one file (another
// spelling, a hard link, a symbolic link).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The free room of the file system a file is on or would be made on, as this run may
// use it: for the check of a setup.
struct FreeRoom {
    std::uint64_t bytes = 0;
    std::uint64_t files = 0;    // entries (inodes) that may still be made
    bool filesCounted = false;  // the file system counts them at all
};

// What a resolved name leads to on the host, found the way opening finds it, with
// nothing opened, created or changed: for the cause of a failure and the check of a
// setup.
struct HostEntry {
    enum class Kind {
        File,  // a regular file
        Folder,
        CharacterDevice,
        BlockDevice,
        Fifo,         // a named pipe: its opening waits for the other side
        Other,        // a socket, a link that leads nowhere
        Missing,      // see hostPath and missingPart
        Refused,      // the host refused this run the folder hostPath, on the way to the name
        NoSuchDrive,  // the name's drive is none of the host's
    };

    Kind kind = Kind::Missing;
    // The entry found. Missing: the host folder where the search stopped, or, when
    // missingPart is empty, the entry that stands where a folder should be.
    std::string hostPath{};
    std::string missingPart{};  // the first part of the name with no entry for it
    // Missing: only the last part is missing, so a file of that name can be created.
    bool folderExists = false;
    // Missing, folderExists: the host path a new file of the name is made at.
    std::string newFilePath{};
    // Missing: entries of that folder that nearly answer the part (another letter case,
    // a longer name with the same DOS form, the part without its surrounding spaces).
    std::vector<std::string> nearMatches{};
    // The near matches tie as the best answer, which makes the name ambiguous.
    bool ambiguous = false;
    std::uint64_t size = 0;
    bool readable = false;        // the entry may be opened for reading
    bool writable = false;        // the entry may be opened for writing
    bool folderWritable = false;  // a new entry may be made in the folder that holds it
    // A terminal the program runs on (its keyboard and screen), which opening for
    // reading refuses: such a terminal is read only at the key prompt.
    bool runsTerminal = false;
    // The entry opened for output as the bulletin is, for the check of a setup: what the
    // first opening would meet (a link that leads nowhere: a loop, or a missing
    // folder), and what beginning the entry's replacement then would (AccessDenied:
    // the file can only be written in place; see openForReplacement).
    HostError openingError = HostError::None;
    HostError replacementError = HostError::None;
    // Who owns the entry, or for Missing and Refused the folder hostPath, and how it may
    // be used, in the host's words ("owner bbs, mode 700"): for the message of a refusal.
    // Empty where the host cannot tell.
    std::string ownership{};
    // Who the run is, in the host's words ("uid 1501").
    std::string runsAs{};
    // Together: the same host file, whatever names lead to it.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// The host's file services as the DOS side of the program sees them. Names are
// resolved DOS names ("C:\TRIBBS\MWORK\CALLERS.LOG"), or, on a drive whose relative
// names start at the host's working folder, the relative part alone ("FCHRON.CFG",
// "..\LOGS\X.LOG"); how they map onto host paths is the implementation's business.
// Requests never raise: they report a HostError.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The current directory of a drive, without the drive and without a leading or
    // trailing "\" ("home\sysop\bbs"; "" at the root), or nullopt when the drive
    // does not exist.
    virtual std::optional<std::string> currentDirectory(char drive) = 0;
    virtual char currentDrive() = 0;
    // Whether names relative to the drive start at the host's own working folder. Such
    // a name resolves to its relative part alone: the working folder's host path is
    // neither parsed by the DOS rules nor counted in the name's length.
    virtual bool relativeToWorkingFolder(char drive) = 0;
    // For such a drive: how many folders the working folder stands below the drive's
    // own folder, which a name giving the drive ("C:..\\x") may not climb above; 0 when
    // the working folder is not inside it. A host without floors has no limit.
    virtual std::size_t workingFolderDepth(char drive) {
        (void)drive;
        return static_cast<std::size_t>(-1);
    }
    // Where a resolved name leads; asks nothing that changes the host.
    virtual HostEntry lookUp(const std::string& resolvedName) = 0;

    // Opens an existing file read-only, with no sharing restriction. A terminal the
    // program runs on is refused (AccessDenied) before anything is read or changed there.
    virtual OpenResult openForReading(const std::string& resolvedName) = 0;
    // Opens an existing file write-only without shortening it. Neither this nor create
    // ever opens a block device: a disk's own blocks are no file to write (AccessDenied).
    virtual OpenResult openForWriting(const std::string& resolvedName) = 0;
    // Creates a file of length 0 with ordinary attributes; the handle is write-only.
    virtual OpenResult create(const std::string& resolvedName) = 0;
    // Opens a regular disk file for output by replacement: the bytes go to a new file of
    // its folder (the folder of the file a symbolic link points to), which becomes the
    // file only at a successful close, with the mode, attributes (and owner and group
    // where the host allows) of the file it replaces. `replaced` is a handle open on the
    // file (the one the caller has checked), or nullopt for a file that does not exist
    // yet: the close replaces only that file, or makes the file only where there is
    // still none, and otherwise fails (SharingConflict) and changes nothing. A failing
    // close or a discard leaves the file exactly as it was. AccessDenied: the file can
    // only be written in place (the folder takes no new file, the file is a mount point,
    // or a sticky folder lets this run make files but not replace this one).
    virtual OpenResult openForReplacement(const std::string& resolvedName,
                                          std::optional<FileHandle> replaced) = 0;
    // The free room where the file of a resolved name is or would be made; nothing where
    // the host cannot tell. Asks nothing that changes the host.
    virtual std::optional<FreeRoom> freeRoomFor(const std::string& resolvedName) {
        (void)resolvedName;
        return std::nullopt;
    }
    // Whether the host has the device at all, without opening it (a printer port that is
    // not there); a host that cannot tell says it has.
    virtual bool hasDevice(HostDevice device) {
        (void)device;
        return true;
    }
    // Before a replacement is tried once more, because another program (another run of
    // this one) changed or held the file meanwhile: a short pause, a few milliseconds,
    // that lets it finish. `attempt` counts the tries made. A host where no other
    // program runs has nothing to wait for.
    virtual void pauseBeforeRetry(int attempt) { (void)attempt; }
    // Opens one of the device-name devices, or reports UnknownUnit where the host lacks it.
    virtual OpenResult openDevice(HostDevice device, DeviceDirection direction) = 0;

    // Reads up to `size` bytes; a count of 0 means the end of the data.
    virtual TransferResult read(FileHandle handle, char* buffer, std::size_t size) = 0;
    // The buffered read: the file's next bytes, left where they lie, valid until the next
    // request on the handle. A host that reads the file ahead hands out up to `most` of
    // the bytes it has read ahead (`most` at least the buffer's size), with one request
    // for its next piece when it has none left; any other reads up to the buffer's size
    // into `buffer` with one request, as read does. No bytes at the end of the data.
    // A fast path: see doc/performance.md.
    virtual ReadView readView(FileHandle handle, std::span<char> buffer, std::size_t most) {
        (void)most;
        return viewOfRead(read(handle, buffer.data(), buffer.size()), buffer.data());
    }
    // Writes `size` bytes at the current position in one request; a count below
    // `size` is a short write. A write of 0 bytes cuts the file at the current position.
    virtual TransferResult write(FileHandle handle, const char* bytes, std::size_t size) = 0;
    virtual HostError close(FileHandle handle) = 0;
    // Closes a handle whose file has failed for good, ignoring what the host reports;
    // what a replacement received is dropped, the file it was to replace stays as it was.
    virtual void discard(FileHandle handle) = 0;

    // Whether the handle is a character device rather than a disk file.
    virtual bool isCharacterDevice(FileHandle handle) = 0;
    // Whether the handle is a regular disk file: not a device, a pipe or a socket.
    virtual bool isRegularFile(FileHandle handle) = 0;
    virtual std::optional<FileIdentity> identityOf(FileHandle handle) = 0;
    // Whether a read of the handle may have to wait for its data: anything but a disk
    // file (a pipe, a FIFO, a terminal, a socket). Asked once, at opening.
    virtual bool readMayWait(FileHandle handle) = 0;
    // For such a handle: whether a read would wait now, nothing having come yet.
    virtual bool readWouldWait(FileHandle handle) = 0;
    // Switches a character device to raw mode: every byte passes unchanged.
    virtual HostError setRawMode(FileHandle handle) = 0;
};

}  // namespace fchron
