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
        case ENOSPC:
        case EDQUOT:
        case EMLINK:
        case EFBIG:
            if (request == PosixRequest::Create && error != EFBIG) {
                return HostError::DirectoryFull;
            }
            // A file system may report a full disk or quota only when the file is closed.
            if ((request == PosixRequest::Write || request == PosixRequest::Close) &&
                error != EMLINK) {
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
