#pragma once

#include <cstddef>
#include <optional>
#include <string>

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

// The host's file services as the DOS side of the program sees them. Names are
// resolved DOS names ("C:\TRIBBS\MWORK\CALLERS.LOG"); how they map onto host paths
// is the implementation's business. Requests never raise: they report a HostError.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The current directory of a drive, without the drive and without a leading or
    // trailing "\" ("home\sysop\bbs"; "" at the root), or nullopt when the drive
    // does not exist. Only drive C exists; it is also the current drive.
    virtual std::optional<std::string> currentDirectory(char drive) = 0;
    virtual char currentDrive() = 0;

    // Opens an existing file read-only, with no sharing restriction.
    virtual OpenResult openForReading(const std::string& resolvedName) = 0;
    // Opens an existing file write-only without shortening it.
    virtual OpenResult openForWriting(const std::string& resolvedName) = 0;
    // Creates a file of length 0 with ordinary attributes; the handle is write-only.
    virtual OpenResult create(const std::string& resolvedName) = 0;
    // Opens one of the device-name devices, or reports UnknownUnit where the host lacks it.
    virtual OpenResult openDevice(HostDevice device, DeviceDirection direction) = 0;

    // Reads up to `size` bytes; a count of 0 means the end of the data.
    virtual TransferResult read(FileHandle handle, char* buffer, std::size_t size) = 0;
    // Writes `size` bytes at the current position in one request; a count below
    // `size` is a short write. A write of 0 bytes cuts the file at the current position.
    virtual TransferResult write(FileHandle handle, const char* bytes, std::size_t size) = 0;
    virtual HostError close(FileHandle handle) = 0;

    // Whether the handle is a character device rather than a disk file.
    virtual bool isCharacterDevice(FileHandle handle) = 0;
    // Whether a read of the handle may have to wait for its data: anything but a disk
    // file (a pipe, a FIFO, a terminal, a socket). Asked once, at opening.
    virtual bool readMayWait(FileHandle handle) = 0;
    // For such a handle: whether a read would wait now, nothing having come yet.
    virtual bool readWouldWait(FileHandle handle) = 0;
    // Switches a character device to raw mode: every byte passes unchanged.
    virtual HostError setRawMode(FileHandle handle) = 0;
};

}  // namespace fchron
