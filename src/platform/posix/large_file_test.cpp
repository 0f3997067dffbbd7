// POSIX only: a 32-bit POSIX build must ask for 64-bit file offsets; Windows has them always.
// Files past the reach of 32-bit offsets, on every host the program is built for: a
// caller log grows for years, and on a 32-bit host without 64-bit file offsets opening
// one over 2 GiB fails (EOVERFLOW) and the sysop is told it is not there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/file_system.h"

namespace fchron {
namespace {

namespace fsys = std::filesystem;

// A sparse file: its first line, then a hole up to `size` bytes; no disk space is taken.
class PosixLargeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/fcXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fsys::remove_all(root); }

    void putSparse(const std::string& name, const std::string& start, std::uintmax_t size) {
        std::ofstream(root / name, std::ios::binary) << start;
        fsys::resize_file(root / name, size);
    }
    // Drive C: is the host's root, and '/' separates a name's parts as '\\' does.
    std::string dosName(const std::string& name) const { return "C:" + (root / name).string(); }

    fsys::path root;
    PosixFileSystem files;
};

TEST_F(PosixLargeFileTest, FilesOverTwoAndFourGibibytesOpenAndShowTheirSize) {
    constexpr std::uintmax_t gibibyte = std::uintmax_t{1} << 30;
    for (const std::uintmax_t size : {2 * gibibyte + 1, 4 * gibibyte + 512}) {
        SCOPED_TRACE(size);
        const std::string start = "Sysop logged on at 10:00:00\r\n";
        putSparse("callers.log", start, size);

        EXPECT_EQ(files.lookUp(dosName("callers.log")).size, size);
        const OpenResult opened = files.openForReading(dosName("callers.log"));
        ASSERT_EQ(opened.error, HostError::None);
        char block[512];
        const TransferResult first = files.read(opened.handle, block, sizeof block);
        EXPECT_EQ(first.error, HostError::None);
        EXPECT_EQ(std::string(block, first.count), start + std::string(512 - start.size(), '\0'));
        EXPECT_EQ(files.close(opened.handle), HostError::None);
    }
}

}  // namespace
}  // namespace fchron
