#pragma once

namespace fchron {

// What the host reported for a refused file or device request, in the terms the
// run's failures are chosen by. The POSIX layer maps errno onto these; the test
// fake can produce any of them.
enum class HostError {
    None,
    NotFound,         // the file itself does not exist
    PathNotFound,     // a directory on the path is missing, or is not a directory
    AccessDenied,     // permissions, a read-only file, a directory opened as a file
    SharingConflict,  // a sharing or lock conflict with another process
    DirectoryFull,    // creation refused: no room for another directory entry
    NoFreeHandle,     // the process or the system has no file handle left
    DiskFull,         // a write refused because the disk or the file size limit is full

    // Critical errors: the device itself failed. They become the failure of the
    // operation under way (see failure/host_failure.h), never a prompt.
    WriteProtected,  // read-only file system
    UnknownUnit,     // no such device or address
    OutOfPaper,
    WriteFault,
    NotReady,       // no medium in the drive; on a character device, a timeout
    WrongMedium,    // wrong medium type
    DeviceFailure,  // EIO and every other device failure

    Other,  // anything else the host reports
};

inline bool isCriticalError(HostError e) {
    switch (e) {
        case HostError::WriteProtected:
        case HostError::UnknownUnit:
        case HostError::OutOfPaper:
        case HostError::WriteFault:
        case HostError::NotReady:
        case HostError::WrongMedium:
        case HostError::DeviceFailure:
            return true;
        default:
            return false;
    }
}

}  // namespace fchron
