#include "platform/posix/stale_temporaries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fchron::posix {
namespace {

TEST(PosixStaleTemporaries, TheNamesOfAReplacementsNewFiles) {
    struct NameCase {
        const char* entry;
        bool matches;
    };
    const NameCase cases[] = {
        {".UPLOAD.BBS.a8Zq3x", true},   {".fchron.a8Zq3x", true},     {".UPLOAD.BBS.a8Zq3", false},
        {".UPLOAD.BBS.a8Zq3xy", false}, {"UPLOAD.BBS.a8Zq3x", false}, {".UPLOAD.BBS-a8Zq3x", false},
        {".UPLOAD.BBS.a8Z.3x", false},  {".OTHER.BBS.a8Zq3x", false}, {".UPLOAD.BBS", false},
        {".upload.bbs.a8Zq3x", false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(isTemporaryNameFor(c.entry, "UPLOAD.BBS"), c.matches) << c.entry;
    }
}

class PosixStaleTemporariesTest : public testing::Test {
  protected:
    PosixStaleTemporariesTest() {
        std::string pattern = "/tmp/fsXXXXXX";
        root_ = ::mkdtemp(pattern.data());
        folder_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~PosixStaleTemporariesTest() override {
        for (const int held : held_) {
            ::close(held);
        }
        ::close(folder_);
        std::filesystem::remove_all(root_);
    }

    // A file made `age` seconds ago; held open by this process if asked.
    void make(const std::string& name, std::time_t age, bool hold = false) {
        const std::string path = root_ + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const timespec times[2] = {{now_ - age, 0}, {now_ - age, 0}};
        ASSERT_EQ(::futimens(fd, times), 0);
        if (hold) {
            held_.push_back(fd);
        } else {
            ::close(fd);
        }
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_;
    int folder_ = -1;
    std::time_t now_ = std::time(nullptr);
    std::vector<int> held_;
};

// Only what a killed run can have left is removed: its name pattern, a regular file of
// this user with one link, older than a run's replacement lasts, and open nowhere.
TEST_F(PosixStaleTemporariesTest, RemovesOnlyWhatAKilledRunLeft) {
    const std::time_t old = staleTemporaryAge + 60;
    make(".UPLOAD.BBS.stale1", old);
    make(".fchron.stale2", old);
    make(".UPLOAD.BBS.fresh1", 5);          // a run writing it now
    make(".UPLOAD.BBS.heldX1", old, true);  // a run stopped while writing it
    make(".UPLOAD.BBS.linkd1", old);        // a second name of some file
    ASSERT_EQ(::link((root_ + "/.UPLOAD.BBS.linkd1").c_str(), (root_ + "/kept").c_str()), 0);
    make(".OTHER.BBS.stale3", old);  // another file's
    make("UPLOAD.BBS", old);
    ASSERT_EQ(::mkdir((root_ + "/.UPLOAD.BBS.folder").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("UPLOAD.BBS", (root_ + "/.UPLOAD.BBS.linkto").c_str()), 0);

    removeStaleTemporaries(folder_, "UPLOAD.BBS", now_);

    EXPECT_EQ(entries(), (std::vector<std::string>{".OTHER.BBS.stale3", ".UPLOAD.BBS.folder",
                                                   ".UPLOAD.BBS.fresh1", ".UPLOAD.BBS.heldX1",
                                                   ".UPLOAD.BBS.linkd1", ".UPLOAD.BBS.linkto",
                                                   "UPLOAD.BBS", "kept"}));
}

// Another user's file of that name may be another user's run's: it stays.
TEST_F(PosixStaleTemporariesTest, AnotherUsersFileStays) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file away";
    }
    make(".UPLOAD.BBS.theirs", staleTemporaryAge + 60);
    ASSERT_EQ(::chown((root_ + "/.UPLOAD.BBS.theirs").c_str(), 1234, 1234), 0);
    removeStaleTemporaries(folder_, "UPLOAD.BBS", now_);
    EXPECT_EQ(entries(), std::vector<std::string>{".UPLOAD.BBS.theirs"});
}

}  // namespace
}  // namespace fchron::posix
