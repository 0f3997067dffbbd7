// --check says where a run would find no room or no device: a full disk, a file system
// with no free inode, a printer port the host does not have. The run itself then ends
// as the check says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

RunResult check(const std::string& folder) {
    RunOptions options;
    options.arguments = {"--check"};
    options.timeLimitSeconds = 20;
    return runFchron(folder, options);
}

const std::string fatalError = "A run would end with \"Fatal Error\".\n";

// A small file system of its own for the bulletin's folder, unmounted at the end.
class SmallDisk {
  public:
    SmallDisk(const std::string& folder, const std::string& options) : folder_(folder) {
        mounted_ = mount("fchron-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return mounted_; }

  private:
    std::string folder_;
    bool mounted_ = false;
};

// Fills the file system with one file's bytes, or with empty files, until it refuses.
void fill(const std::string& folder, bool withFiles) {
    if (withFiles) {
        for (int i = 0;; ++i) {
            const int fd = open((folder + "/f" + std::to_string(i)).c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) {
                return;
            }
            close(fd);
        }
    }
    const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
}

struct RoomCase {
    const char* name;
    const char* options;  // of the tmpfs
    bool inodes;          // filled with files, not bytes
    bool oldBulletin;
    const char* said;
};

class CheckRoom : public testing::TestWithParam<RoomCase> {};

TEST_P(CheckRoom, AFullDiskIsForetold) {
    const RoomCase& c = GetParam();
    DemoBbs bbs(testData("many.log"));
    const std::string folder = bbs.dir / "tribbs/bulletin";
    const SmallDisk disk(folder, c.options);
    if (!disk.mounted()) {
        GTEST_SKIP() << "no file system can be mounted here";
    }
    if (c.oldBulletin) {
        writeFile(folder + "/upload.bbs", "old bulletin\r\n");
    }
    fill(folder, c.inodes);
    const RunResult checked = check(bbs.dir.path());
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_NE(checked.standardOutput.find(c.said), std::string::npos) << checked.standardOutput;
    EXPECT_TRUE(checked.standardOutput.ends_with(fatalError)) << checked.standardOutput;
    EXPECT_NE(checked.standardOutput.find(": Disk full"), std::string::npos)
        << checked.standardOutput;
    RunOptions options;
    options.arguments = {"-q"};
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find("Fatal Error: "), std::string::npos) << run.standardError;
    EXPECT_NE(run.standardError.find(": Disk full"), std::string::npos) << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(
    Disks, CheckRoom,
    testing::Values(
        RoomCase{"NoBytes", "size=64k", false, true, "bytes free, fewer than"},
        RoomCase{"NoBytesNewBulletin", "size=64k", false, false, "bytes free, fewer than"},
        RoomCase{"NoInodes", "size=1m,nr_inodes=16", true, true, "no free inode"},
        RoomCase{"NoInodesNewBulletin", "size=1m,nr_inodes=16", true, false, "no free inode"}),
    [](const auto& info) { return std::string(info.param.name); });

// A printer port as the bulletin, on a host without its device (a container, a unit
// with PrivateDevices=yes): the run would fail with "Device unavailable".
TEST(CheckDevice, APrinterPortTheHostLacks) {
    if (std::filesystem::exists("/dev/lp2")) {
        GTEST_SKIP() << "this host has a third printer port";
    }
    DemoBbs bbs(testData("many.log"));
    writeFile(bbs.dir / "fchron.cfg", "Test BBS\r\ntribbs\r\nLPT3:\r\n");
    const RunResult checked = check(bbs.dir.path());
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_NE(checked.standardOutput.find("the device LPT3:, which this host does not have"),
              std::string::npos)
        << checked.standardOutput;
    EXPECT_NE(checked.standardOutput.find("Device unavailable"), std::string::npos)
        << checked.standardOutput;
    EXPECT_TRUE(checked.standardOutput.ends_with(fatalError)) << checked.standardOutput;
    RunOptions options;
    options.arguments = {"-q"};
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find("Device unavailable"), std::string::npos) << run.standardError;
}

}  // namespace
}  // namespace e2e
