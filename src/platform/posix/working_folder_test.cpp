/*
 * Checks entering and listing working folders in a temporary tree, root_/a/b. The working folder
 * belongs to the whole process, so the fixture notes it before each test and returns to it
 * afterwards.
 */
#include "platform/working_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fchron {
namespace {

std::string workingFolder() {
    return std::filesystem::current_path().string();
}

// Each test goes back to the folder it started in.
class PosixWorkingFolderTest : public testing::Test {
  protected:
    PosixWorkingFolderTest() : start_(workingFolder()) {
        // A modifiable string, because mkdtemp() writes the name it chose over the X's.
        std::string pattern = "/tmp/fwXXXXXX";
        // As the host names it, links followed: as a working folder it has that name.
        root_ = std::filesystem::canonical(::mkdtemp(pattern.data())).string();
        std::filesystem::create_directories(root_ + "/a/b");
    }
    ~PosixWorkingFolderTest() override {
        // Leaves the tree before removing it, so that the process does not stay in a deleted
        // folder.
        std::filesystem::current_path(start_);
        std::filesystem::remove_all(root_);
    }

    std::string start_;
    std::string root_;
};

TEST_F(PosixWorkingFolderTest, EntersFoldersOneRelativeToTheOneBefore) {
    // Only this first path is absolute; "a", "b" and ".." each depend on the step before.
    EXPECT_EQ(enterFolder(root_), "");
    EXPECT_EQ(enterFolder("a"), "");
    EXPECT_EQ(enterFolder("b"), "");
    EXPECT_EQ(workingFolder(), root_ + "/a/b");
    EXPECT_EQ(enterFolder(".."), "");
    EXPECT_EQ(workingFolder(), root_ + "/a");
}

TEST_F(PosixWorkingFolderTest, SaysWhyAFolderCannotBeEntered) {
    std::filesystem::current_path(root_);
    EXPECT_EQ(enterFolder("missing"), "No such file or directory");
    EXPECT_EQ(enterFolder(""), "No such file or directory");
    // Made in root_, the working folder since the test's first line, so the fixture removes it
    // with the tree.
    std::FILE* file = std::fopen("plain", "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(enterFolder("plain"), "Not a directory");
    EXPECT_EQ(workingFolder(), root_);  // a refusal leaves the working folder as it was
}

TEST_F(PosixWorkingFolderTest, ListsTheWorkingFolderAndEachOneAboveIt) {
    std::filesystem::current_path(root_ + "/a/b");
    std::vector<std::string> expected{root_ + "/a/b", root_ + "/a"};
    // Starts at root_ itself, so for "/tmp/fw123456" it adds that and "/tmp"; "/" ends the loop
    // and is added after it.
    for (std::filesystem::path above = root_; above != "/"; above = above.parent_path()) {
        expected.push_back(above.string());
    }
    expected.push_back("/");
    EXPECT_EQ(workingFolderAndAbove(), expected);
    // The root has nothing above it and must be listed once, not twice.
    std::filesystem::current_path("/");
    EXPECT_EQ(workingFolderAndAbove(), std::vector<std::string>{"/"});
}

}  // namespace
}  // namespace fchron
