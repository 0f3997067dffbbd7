#include "platform/posix/host_error.h"

#include <cerrno>

namespace fchron {

HostError hostErrorOf(int error, PosixRequest request, bool characterDevice) {
    switch (error) {
        case ENOENT:
            return HostError::NotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return HostError::PathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
            return HostError::AccessDenied;
        case EAGAIN:
        case EBUSY:
        case ETXTBSY:
            return HostError::SharingConflict;
        case EMFILE:
        case ENFILE:
            return HostError::NoFreeHandle;
        case EROFS:
            return HostError::WriteProtected;
        case ENXIO:
        case ENODEV:
            return HostError::UnknownUnit;
        case ENOMEDIUM:
            return HostError::NotReady;
        case EMEDIUMTYPE:
            return HostError::WrongMedium;
        case EIO:
            return HostError::DeviceFailure;
        case EXDEV:
            // A rename or a link between two mounts of the folder: the file can only be
            // written where it stands.
            return HostError::AccessDenied;
        case ENOSPC:
        case EDQUOT:
            // No room for the bytes, for the file's entry, or no inode left: the disk is
            // full, whatever the request.
            return characterDevice ? HostError::DeviceFailure : HostError::DiskFull;
        case EMLINK:
            if (request == PosixRequest::Create) {
                return HostError::DirectoryFull;
            }
            break;
        case EFBIG:
            // A file system may report the file size limit only when the file is closed.
            if (request == PosixRequest::Write || request == PosixRequest::Close) {
                return HostError::DiskFull;
            }
            break;
        case ETIMEDOUT:
            if (characterDevice) {
                return HostError::NotReady;
            }
            break;
        default:
            break;
    }
    return characterDevice ? HostError::DeviceFailure : HostError::Other;
}

}  // namespace fchron
