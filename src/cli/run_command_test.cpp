#include "cli/run_command.h"

#include <gtest/gtest.h>

#include <limits>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fchron {
namespace {

namespace fs = std::filesystem;

// A watch that has a change ready at every wait: each wait gives the next run at once.
class EveryWaitAChange : public ChangeWatch {
  public:
    void takeEndings() override {}
    void follow(const std::vector<WatchedFile>& files) override { followed = files; }
    std::vector<PolledFolder> polledFolders() const override { return {}; }
    WatchWake wait(int milliseconds) override {
        if (milliseconds < 0) {
            ++generation;
            return WatchWake::Change;
        }
        return WatchWake::Quiet;
    }
    bool ended() const override { return false; }
    FileStamp stampOf(const WatchedFile&) override {
        FileStamp stamp;
        stamp.exists = true;
        stamp.modified = generation;
        return stamp;
    }
    // No stamp is modified after a run begins: each wait brings the change.
    std::int64_t stampClock() const override { return std::numeric_limits<std::int64_t>::max(); }

    std::vector<WatchedFile> followed;
    std::int64_t generation = 0;
};

// A demo BBS in a folder of its own, the working folder while the test runs.
class BbsFolder {
  public:
    BbsFolder() : previous_(fs::current_path()) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        int tried = 0;
        do {
            path_ = fs::temp_directory_path() /
                    ("fchron-runs-" + std::to_string(now) + "-" + std::to_string(tried++));
        } while (!fs::create_directory(path_));
        fs::create_directories(path_ / "tribbs/mwork");
        fs::create_directories(path_ / "tribbs/bulletin");
        std::ofstream(path_ / "fchron.cfg", std::ios::binary)
            << "Test BBS\r\ntribbs\r\ntribbs\\bulletin\\b.bbs\r\n";
        std::ofstream(path_ / "tribbs/mwork/callers.log", std::ios::binary)
            << "Zed logged on at 10:00:00 on 11-28-94 (node 1)\r\n"
               "    Uploaded file: FIRST.ZIP\r\n";
        fs::current_path(path_);
    }
    ~BbsFolder() {
        fs::current_path(previous_);
        fs::remove_all(path_);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path previous_;
    fs::path path_;
};

// The command line of fchron --watch --quiet.
CommandLine watchedQuietly() {
    CommandLine line;
    line.quiet = true;
    line.watch = true;
    return line;
}

int openDescriptors() {
    return static_cast<int>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

TEST(BulletinRuns, ARunReportsTheFilesItReadAndWrote) {
    BbsFolder bbs;
    HostFileSystem files;
    const RunEnd result = runBulletin(files, watchedQuietly(), {}, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.failureLine, std::nullopt);
    EXPECT_EQ(result.used.filesRead,
              (std::vector<std::string>{"FCHRON.CFG", "TRIBBS\\MWORK\\CALLERS.LOG"}));
    EXPECT_EQ(result.used.filesWritten, std::vector<std::string>{"TRIBBS\\BULLETIN\\B.BBS"});
}

// The run driver, the host's services and the watch made and dropped a thousand times
// in one process: what the process holds stays as it was after the first hundred.
TEST(BulletinRuns, AThousandRebuildsKeepMemoryAndDescriptorsFlat) {
#if defined(_WIN32)
    GTEST_SKIP() << "no count of the process's own handles and memory here: under wine, "
                    "/proc/self is wine's";
#endif
    if (!fs::exists("/proc/self/status") || !fs::exists("/proc/self/fd")) {
        GTEST_SKIP() << "no /proc/self on this host";
    }
    BbsFolder bbs;
    EveryWaitAChange watch;
    int runs = 0;
    int descriptorsAtHundred = 0;
    long kilobytesAtHundred = 0;
    WatchServices services{
        watch,
        [&] {
            if (++runs == 100) {
                descriptorsAtHundred = openDescriptors();
                kilobytesAtHundred = residentKilobytes();
            }
            // Each rebuild sees one more upload; the newest is listed first.
            std::ofstream(bbs.path() / "tribbs/mwork/callers.log", std::ios::app | std::ios::binary)
                << "    Uploaded file: RUN" << runs << ".ZIP\r\n";
            HostFileSystem files;
            return runBulletin(files, watchedQuietly(), {}, {}).used;
        },
        [&](const std::string& name) {
            HostFileSystem files;
            const HostEntry entry = files.lookUp(name);
            return WatchedFile{entry.hostPath, entry.missingPart};
        },
        [](const std::vector<std::string>&) {}};
    EXPECT_EQ(watchBulletin(services, 1000), 0);
    EXPECT_EQ(runs, 1000);
    EXPECT_EQ(openDescriptors(), descriptorsAtHundred);
    RecordProperty("residentKilobytesAtHundred", std::to_string(kilobytesAtHundred));
    RecordProperty("residentKilobytesAtThousand", std::to_string(residentKilobytes()));
    std::ifstream bulletin(bbs.path() / "tribbs/bulletin/B.BBS");
    std::stringstream bytes;
    bytes << bulletin.rdbuf();
    EXPECT_NE(bytes.str().find("RUN1000"), std::string::npos) << bytes.str();
#if !defined(__SANITIZE_ADDRESS__)
    // Flat: within what the heap's own bookkeeping may round to. (AddressSanitizer keeps
    // freed memory in quarantine, so there the resident size tells nothing.)
    EXPECT_LE(residentKilobytes() - kilobytesAtHundred, 256) << kilobytesAtHundred << " kB at 100";
#endif
}

}  // namespace
}  // namespace fchron
