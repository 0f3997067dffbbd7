/*
 * Runs the reading, the replacing and the forecast of host files against real files in a temporary
 * folder made afresh for each test. Forecast and replacement are called on the same path and must
 * agree, and the file is then read back to see what really happened.
 */
#include "platform/host_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fchron {
namespace {

namespace fsys = std::filesystem;

class PosixHostFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fsys::temp_directory_path() / "fhXXXXXX").string();
        // mkdtemp writes the name it chose over the six X's in place, so pattern holds the real
        // folder only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // A test may have taken write permission from the folder, and without it the files inside
        // could not be removed. The error_code forms keep the cleanup from throwing.
        fsys::permissions(folder, fsys::perms::owner_all, ignored);
        fsys::remove_all(folder, ignored);
    }
    std::string put(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    }
    int entries() const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : fsys::directory_iterator(folder)) {
            ++count;
        }
        return count;
    }

    fsys::path folder;
};

// Replaced whole, with the old file's mode; a new file made where there was none; no
// new file left beside either.
TEST_F(PosixHostFileTest, FileIsReplacedWholeOrMadeAndNothingIsLeftBeside) {
    const std::string path = put("history.jsonl", "the old history\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(forecastHostReplacement(path), "");
    EXPECT_EQ(replaceHostFile(path, "the new one\n"), "");
    EXPECT_EQ(readHostFile(path, 100).bytes, "the new one\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    const std::string made = (folder / "made.jsonl").string();
    EXPECT_TRUE(readHostFile(made, 100).missing);
    EXPECT_FALSE(readHostFile(path, 100).missing);
    EXPECT_EQ(forecastHostReplacement(made), "");
    // Four blocks of 65536 bytes hold 262144, so reading these 300000 back takes at least five
    // reads, whose pieces must join up without loss.
    EXPECT_EQ(replaceHostFile(made, std::string(300000, 'x')), "");
    EXPECT_EQ(readHostFile(made, 400000).bytes, std::string(300000, 'x'));
    // The two are history.jsonl and made.jsonl; a temporary file left behind would make it three.
    EXPECT_EQ(entries(), 2);
}

TEST_F(PosixHostFileTest, RefusalKeepsTheOldFileAndSaysWhy) {
    const std::string missingFolder = (folder / "no folder" / "history.jsonl").string();
    EXPECT_EQ(forecastHostReplacement(missingFolder), "No such file or directory");
    EXPECT_EQ(replaceHostFile(missingFolder, "bytes"), "No such file or directory");
    // The missing folder is tried before this point because root is refused there too.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into a folder that takes no new file";
    }
    const std::string path = put("history.jsonl", "the old history\n");
    // Without write permission the folder takes no new entry, while read and search permission
    // still let the old file be opened and compared.
    fsys::permissions(folder, fsys::perms::owner_read | fsys::perms::owner_exec);
    EXPECT_EQ(forecastHostReplacement(path), "Permission denied");
    EXPECT_EQ(replaceHostFile(path, "the new one\n"), "Permission denied");
    EXPECT_EQ(readHostFile(path, 100).bytes, "the old history\n");
}

}  // namespace
}  // namespace fchron
