/*
 * Checks how errno values become HostError values, with two tables whose rows are each passed to
 * hostErrorOf in a loop. The first table leaves the request and the device flag at their defaults,
 * Open and false, so it pins what an errno means by itself. The second gives all three arguments,
 * for the values whose answer can change with them. EXPECT_EQ carries on after a mismatch, so one
 * run reports each wrong row.
 */
#include "platform/posix/host_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace fchron {
namespace {

struct ErrorCase {
    int error;
    HostError expected;
};

TEST(PosixHostErrorTest, ErrnoValuesMapOntoTheRunsTerms) {
    // ETIMEDOUT has a case of its own but gives Other here, because that case answers only for a
    // character device; EINVAL has none and ends at the same last return.
    const ErrorCase cases[] = {
        {ENOENT, HostError::NotFound},
        {ENOTDIR, HostError::PathNotFound},
        {ENAMETOOLONG, HostError::PathNotFound},
        {ELOOP, HostError::PathNotFound},
        {EACCES, HostError::AccessDenied},
        {EPERM, HostError::AccessDenied},
        {EISDIR, HostError::AccessDenied},
        {EAGAIN, HostError::SharingConflict},
        {EBUSY, HostError::SharingConflict},
        {ETXTBSY, HostError::SharingConflict},
        {EMFILE, HostError::NoFreeHandle},
        {ENFILE, HostError::NoFreeHandle},
        {EROFS, HostError::WriteProtected},
        {ENXIO, HostError::UnknownUnit},
        {ENODEV, HostError::UnknownUnit},
        {ENOMEDIUM, HostError::NotReady},
        {EMEDIUMTYPE, HostError::WrongMedium},
        {EIO, HostError::DeviceFailure},
        {ENOSPC, HostError::DiskFull},
        {EDQUOT, HostError::DiskFull},
        {EXDEV, HostError::AccessDenied},
        {ETIMEDOUT, HostError::Other},
        {EINVAL, HostError::Other},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(hostErrorOf(c.error), c.expected) << c.error;
    }
}

// A full disk or quota is a full disk whatever the request (no room for the bytes, the
// entry or an inode); a link count or file size limit only in some requests.
TEST(PosixHostErrorTest, TheRequestAndTheDeviceDecideTheRest) {
    struct RequestCase {
        int error;
        PosixRequest request;
        bool characterDevice;
        HostError expected;
    };
    // EFBIG shows the request deciding: Other on Create, DiskFull on Write. ENOSPC shows the
    // device deciding: on Read it is DiskFull for a file and DeviceFailure for a character device.
    const RequestCase cases[] = {
        {ENOSPC, PosixRequest::Create, false, HostError::DiskFull},
        {EDQUOT, PosixRequest::Create, false, HostError::DiskFull},
        {ENOSPC, PosixRequest::Open, false, HostError::DiskFull},
        {EXDEV, PosixRequest::Close, false, HostError::AccessDenied},
        {EMLINK, PosixRequest::Create, false, HostError::DirectoryFull},
        {EFBIG, PosixRequest::Create, false, HostError::Other},
        {ENOSPC, PosixRequest::Write, false, HostError::DiskFull},
        {EDQUOT, PosixRequest::Close, false, HostError::DiskFull},
        {EFBIG, PosixRequest::Write, false, HostError::DiskFull},
        {EMLINK, PosixRequest::Write, false, HostError::Other},
        {ENOSPC, PosixRequest::Read, false, HostError::DiskFull},
        {EMLINK, PosixRequest::Open, false, HostError::Other},
        {ETIMEDOUT, PosixRequest::Read, true, HostError::NotReady},
        {EINVAL, PosixRequest::Device, true, HostError::DeviceFailure},
        {ENOSPC, PosixRequest::Read, true, HostError::DeviceFailure},
        {EACCES, PosixRequest::Read, true, HostError::AccessDenied},
    };
    for (const RequestCase& c : cases) {
        // A scoped enum does not turn into a number by itself, hence the cast; the message counts
        // from Open as 0, so Write prints as 3.
        EXPECT_EQ(hostErrorOf(c.error, c.request, c.characterDevice), c.expected)
            << c.error << " request " << static_cast<int>(c.request) << " device "
            << c.characterDevice;
    }
}

}  // namespace
}  // namespace fchron
