/*
 * Checks the lookup of file system types with fixed numbers, for network and local kinds, and with
 * one live statfs call.
 */
#include "platform/posix/network_file_system.h"

#include <gtest/gtest.h>
#include <sys/vfs.h>

namespace fchron {
namespace {

TEST(NetworkFileSystem, SharesAndFuseAreKnownByTheirTypes) {
    EXPECT_EQ(networkFileSystemName(0x6969), "nfs");
    EXPECT_EQ(networkFileSystemName(0xFF534D42), "cifs");
    EXPECT_EQ(networkFileSystemName(0xFE534D42), "smb2");
    EXPECT_EQ(networkFileSystemName(0x65735546), "fuse");
    // On a 64-bit host statfs may give a sign-extended value.
    EXPECT_EQ(networkFileSystemName(0xFFFFFFFFFF534D42u), "cifs");
}

TEST(NetworkFileSystem, LocalFileSystemsAreNone) {
    EXPECT_EQ(networkFileSystemName(0xEF53), "");      // ext2/3/4
    EXPECT_EQ(networkFileSystemName(0x01021994), "");  // tmpfs
    EXPECT_EQ(networkFileSystemName(0x58465342), "");  // xfs
    // A value from the running kernel goes through the same cast to 64 bits that a signed f_type
    // needs; the test needs /proc to be there.
    struct statfs here {};
    ASSERT_EQ(::statfs("/proc", &here), 0);
    EXPECT_EQ(networkFileSystemName(static_cast<std::uint64_t>(here.f_type)), "");
}

}  // namespace
}  // namespace fchron
