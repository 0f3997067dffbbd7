#include "platform/win32/host_error.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace fchron {
namespace {

struct ErrorCase {
    DWORD code;
    HostError error;
};

TEST(Win32HostErrorTest, CodesMapOntoTheRunsTerms) {
    const ErrorCase cases[] = {
        {ERROR_FILE_NOT_FOUND, HostError::NotFound},
        {ERROR_PATH_NOT_FOUND, HostError::PathNotFound},
        {ERROR_DIRECTORY, HostError::PathNotFound},
        {ERROR_INVALID_NAME, HostError::PathNotFound},
        {ERROR_FILENAME_EXCED_RANGE, HostError::PathNotFound},
        {ERROR_ACCESS_DENIED, HostError::AccessDenied},
        {ERROR_SHARING_VIOLATION, HostError::SharingConflict},
        {ERROR_LOCK_VIOLATION, HostError::SharingConflict},
        {ERROR_TOO_MANY_OPEN_FILES, HostError::NoFreeHandle},
        {ERROR_DISK_FULL, HostError::DiskFull},
        {ERROR_HANDLE_DISK_FULL, HostError::DiskFull},
        {ERROR_CANNOT_MAKE, HostError::DirectoryFull},
        {ERROR_WRITE_PROTECT, HostError::WriteProtected},
        {ERROR_NOT_READY, HostError::NotReady},
        {ERROR_BAD_UNIT, HostError::UnknownUnit},
        {ERROR_BAD_NETPATH, HostError::UnknownUnit},
        {ERROR_OUT_OF_PAPER, HostError::OutOfPaper},
        {ERROR_WRITE_FAULT, HostError::WriteFault},
        {ERROR_WRONG_DISK, HostError::WrongMedium},
        {ERROR_CRC, HostError::DeviceFailure},
        {ERROR_GEN_FAILURE, HostError::DeviceFailure},
        {ERROR_IO_DEVICE, HostError::DeviceFailure},
        {ERROR_INVALID_HANDLE, HostError::Other},
        {ERROR_SEM_TIMEOUT, HostError::Other},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(hostErrorOf(c.code), c.error) << c.code;
    }
}

TEST(Win32HostErrorTest, TheRequestAndTheDeviceDecideTheRest) {
    EXPECT_EQ(hostErrorOf(ERROR_DISK_FULL, Win32Request::Write), HostError::DiskFull);
    EXPECT_EQ(hostErrorOf(ERROR_DISK_FULL, Win32Request::Close), HostError::DiskFull);
    // A disk with no room for the new file's entry is full, not a full folder.
    EXPECT_EQ(hostErrorOf(ERROR_DISK_FULL, Win32Request::Create), HostError::DiskFull);
    EXPECT_EQ(hostErrorOf(ERROR_HANDLE_DISK_FULL, Win32Request::Open), HostError::DiskFull);
    EXPECT_EQ(hostErrorOf(ERROR_CANNOT_MAKE, Win32Request::Create), HostError::DirectoryFull);
    EXPECT_EQ(hostErrorOf(ERROR_SEM_TIMEOUT, Win32Request::Write, true), HostError::NotReady);
    EXPECT_EQ(hostErrorOf(ERROR_INVALID_HANDLE, Win32Request::Read, true),
              HostError::DeviceFailure);
    EXPECT_EQ(hostErrorOf(ERROR_ACCESS_DENIED, Win32Request::Read, true), HostError::AccessDenied);
}

TEST(Win32HostErrorTest, LastErrorIsTheOneMapped) {
    ::SetLastError(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(lastHostError(), HostError::SharingConflict);
}

}  // namespace
}  // namespace fchron
