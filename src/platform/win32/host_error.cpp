#include "platform/win32/host_error.h"

#include <windows.h>

namespace fchron {

HostError hostErrorOf(std::uint32_t error, [[maybe_unused]] Win32Request request,
                      bool characterDevice) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return HostError::NotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return HostError::PathNotFound;
        case ERROR_ACCESS_DENIED:
            return HostError::AccessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return HostError::SharingConflict;
        case ERROR_TOO_MANY_OPEN_FILES:
            return HostError::NoFreeHandle;
        case ERROR_CANNOT_MAKE:
            // A FAT root folder without a free entry, reported on creation.
            return HostError::DirectoryFull;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            // No room for the bytes or for the file's entry: the disk is full, whatever the
            // request.
            return HostError::DiskFull;
        case ERROR_WRITE_PROTECT:
            return HostError::WriteProtected;
        case ERROR_NOT_READY:
            return HostError::NotReady;
        case ERROR_SEM_TIMEOUT:
            if (characterDevice) {
                return HostError::NotReady;
            }
            break;
        case ERROR_BAD_UNIT:
        case ERROR_BAD_NETPATH:
        case ERROR_DEV_NOT_EXIST:
            return HostError::UnknownUnit;
        case ERROR_OUT_OF_PAPER:
            return HostError::OutOfPaper;
        case ERROR_WRITE_FAULT:
            return HostError::WriteFault;
        case ERROR_WRONG_DISK:
            return HostError::WrongMedium;
        case ERROR_CRC:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
            return HostError::DeviceFailure;
        default:
            break;
    }
    return characterDevice ? HostError::DeviceFailure : HostError::Other;
}

HostError lastHostError(Win32Request request, bool characterDevice) {
    return hostErrorOf(::GetLastError(), request, characterDevice);
}

}  // namespace fchron
