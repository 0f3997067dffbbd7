/*
 * Runs replacements on real files in a fresh temporary folder for each test, and reads the outcome
 * back from the disk. Covered are a new file, an old one, targets that must be refused, and a
 * folder that takes no new entry.
 */
#include "platform/posix/output_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fchron {
namespace {

namespace fsys = std::filesystem;

std::string contentsOf(const fsys::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PosixOutputFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/fcoutXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        // A test may have taken the folder's write permission away; without it, remove_all could
        // not delete the entries inside.
        fsys::permissions(root, fsys::perms::owner_all, fsys::perm_options::add);
        fsys::remove_all(root);
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fsys::directory_iterator(root)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives entries in no fixed order, so they are sorted to compare.
        std::sort(names.begin(), names.end());
        return names;
    }

    fsys::path root;
    PosixOutputFiles files;
};

TEST_F(PosixOutputFilesTest, MakesANewFileAndReplacesAnOldOneWholeKeepingItsMode) {
    const fsys::path page = root / "uploads.html";
    EXPECT_EQ(files.replaceWhole(page.string(), "first"), "");
    EXPECT_EQ(contentsOf(page), "first");
    // 0640 is not what a new file gets under the common umask 022 (0666 becomes 0644), so a mode
    // that was not carried over would show.
    ASSERT_EQ(::chmod(page.c_str(), 0640), 0);
    EXPECT_EQ(files.replaceWhole(page.string(), std::string(100000, 'x')), "");
    EXPECT_EQ(contentsOf(page), std::string(100000, 'x'));
    struct stat status {};
    ASSERT_EQ(::stat(page.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), std::vector<std::string>{"uploads.html"});  // nothing left beside it
}

TEST_F(PosixOutputFilesTest, RefusesWhatIsNoRegularFileAndAMissingFolder) {
    fsys::create_directory(root / "folder");
    EXPECT_EQ(files.replaceWhole((root / "folder").string(), "x"), "it is not a regular file");
    // The missing folder makes stat fail, which passes the regular file check; this text comes
    // from the replacement itself.
    EXPECT_EQ(files.replaceWhole((root / "none" / "x.json").string(), "x"),
              "No such file or directory");
}

TEST_F(PosixOutputFilesTest, AFolderThatTakesNoNewFileKeepsTheOldFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, whom a folder's permissions do not stop";
    }
    const fsys::path feed = root / "uploads.xml";
    ASSERT_EQ(files.replaceWhole(feed.string(), "old"), "");
    // Only the folder loses its write permission, not the file: a new file beside it cannot be
    // made, while the old one keeps its own mode.
    fsys::permissions(root, fsys::perms::owner_write, fsys::perm_options::remove);
    EXPECT_NE(files.replaceWhole(feed.string(), "new"), "");
    EXPECT_EQ(contentsOf(feed), "old");
}

}  // namespace
}  // namespace fchron
