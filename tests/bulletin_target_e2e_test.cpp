// What a bulletin path may name on the real host: never a file the run reads, never a
// disk. Such a run ends with "Fatal Error" once the log is counted, and writes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>

#include "e2e_support.h"

namespace e2e {
namespace {

const std::string fatalAfterTheScan = "Uploads found: 3 \r\n\aFatal Error\r\n";

struct TargetCase {
    const char* name;
    const char* bulletinPath;                          // line 3 of fchron.cfg
    std::function<void(const DemoBbs&)> prepare = {};  // makes the host entries it needs
};

TEST(BulletinTarget, FileTheRunReadsIsNeverWritten) {
    const TargetCase cases[] = {
        {"caller log spelled otherwise", "TRIBBS\\MWORK\\CALLERS.LOG"},
        {"caller log through a hard link", "tribbs\\bulletin\\upload.bbs",
         [](const DemoBbs& bbs) {
             std::filesystem::create_hard_link(bbs.logPath(),
                                               bbs.dir / "tribbs/bulletin/upload.bbs");
         }},
        {"caller log through a symbolic link", "tribbs\\bulletin\\upload.bbs",
         [](const DemoBbs& bbs) {
             std::filesystem::create_symlink("../mwork/callers.log",
                                             bbs.dir / "tribbs/bulletin/upload.bbs");
         }},
        {"the configuration file", "FCHRON.CFG"},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        DemoBbs bbs(testData("few.log"));
        const std::string config = "Test BBS\r\ntribbs\r\n" + std::string(c.bulletinPath) + "\r\n";
        writeFile(bbs.dir / "fchron.cfg", config);
        if (c.prepare) {
            c.prepare(bbs);
        }
        const RunResult run = runFchron(bbs.dir.path());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.standardOutput.ends_with(fatalAfterTheScan)) << run.standardOutput;
        EXPECT_EQ(readFile(bbs.logPath()), testData("few.log"));
        EXPECT_EQ(readFile(bbs.dir / "fchron.cfg"), config);
        EXPECT_EQ(entriesOf(bbs.dir.path()), (std::vector<std::string>{"fchron.cfg", "tribbs"}));
        EXPECT_EQ(entriesOf(bbs.dir / "tribbs/mwork"), std::vector<std::string>{"callers.log"});
    }
}

// A loop device over a file of this test's own: a real block device whose blocks can be
// looked at afterwards. Attached only where the host lets this process do it.
class LoopDevice {
  public:
    explicit LoopDevice(const std::string& backingFile) {
        const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (control < 0) {
            return;
        }
        const int number = ioctl(control, LOOP_CTL_GET_FREE);
        close(control);
        if (number < 0) {
            return;
        }
        const std::string path = "/dev/loop" + std::to_string(number);
        device_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
        const int backing = open(backingFile.c_str(), O_RDWR | O_CLOEXEC);
        if (device_ >= 0 && backing >= 0 && ioctl(device_, LOOP_SET_FD, backing) == 0) {
            path_ = path;
        }
        if (backing >= 0) {
            close(backing);
        }
    }
    ~LoopDevice() {
        if (!path_.empty()) {
            ioctl(device_, LOOP_CLR_FD, 0);
        }
        if (device_ >= 0) {
            close(device_);
        }
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    const std::string& path() const { return path_; }  // empty when none could be had
    // What was written to the device reaches the file under it.
    void flush() const { fsync(device_); }

  private:
    int device_ = -1;
    std::string path_;
};

TEST(BulletinTarget, BlockDeviceIsNeverWritten) {
    DemoBbs bbs(testData("few.log"));
    const std::string disk(1 << 20, '\x5a');
    writeFile(bbs.dir / "disk.img", disk);
    const LoopDevice loop(bbs.dir / "disk.img");
    if (loop.path().empty()) {
        GTEST_SKIP() << "no loop device can be attached here";
    }
    std::string dosPath = "C:" + loop.path();  // C:/dev/loopN
    for (char& c : dosPath) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    writeFile(bbs.dir / "fchron.cfg", "Test BBS\r\ntribbs\r\n" + dosPath + "\r\n");
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.ends_with(fatalAfterTheScan)) << run.standardOutput;
    loop.flush();
    EXPECT_TRUE(readFile(bbs.dir / "disk.img") == disk) << "the disk's blocks were written";
}

}  // namespace
}  // namespace e2e
