/*
 * Moves the test process through real folders and compares whole path strings. The fixture builds
 * a small tree in the temporary folder; its tests move with enterFolder or current_path and read
 * the result back from Windows or from workingFolderAndAbove. The working folder belongs to the
 * whole process, so these tests cannot share it with threads that rely on it. The last test
 * touches no disk and checks folderAndAbove on path strings alone.
 */
#include "platform/working_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/error_text.h"
#include "platform/win32/folders_above.h"
#include "platform/win32/wide_text.h"

namespace fchron {
namespace {

// Asks Windows directly, so enterFolder is checked without leaning on workingFolderAndAbove. The
// length leaves out the closing null, which keeps it out of the view.
std::string workingFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH + 1, folder);
    return bytesOfWide(std::wstring_view(folder, length));
}

// Each test goes back to the folder it started in. The folder's name is not ASCII, so
// that it must pass as UTF-8 both ways.
class Win32WorkingFolderTest : public testing::Test {
  protected:
    Win32WorkingFolderTest() : start_(std::filesystem::current_path()) {
        wchar_t temporary[MAX_PATH + 1];
        ::GetTempPathW(MAX_PATH + 1, temporary);
        // The process id keeps test processes that run at once out of each other's folders.
        std::filesystem::path root = std::filesystem::path(temporary) /
                                     (L"fw\u00e9" + std::to_wstring(::GetCurrentProcessId()));
        std::filesystem::create_directories(root / L"a" / L"b");
        // Paths are compared as strings, so the root is taken in canonical form; canonical fails
        // on a missing path and must follow the creation.
        root_ = std::filesystem::canonical(root);
        rootBytes_ = bytesOfWide(root_.wstring());
    }
    ~Win32WorkingFolderTest() override {
        // Windows does not delete a process's working folder, so the process leaves the tree
        // before it is removed.
        std::filesystem::current_path(start_);
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path start_;
    std::filesystem::path root_;
    std::string rootBytes_;
};

TEST_F(Win32WorkingFolderTest, EntersFoldersOneRelativeToTheOneBefore) {
    EXPECT_EQ(enterFolder(rootBytes_), "");
    EXPECT_EQ(enterFolder("a"), "");
    EXPECT_EQ(enterFolder("b"), "");
    EXPECT_EQ(workingFolder(), rootBytes_ + "\\a\\b");
    EXPECT_EQ(enterFolder(".."), "");
    EXPECT_EQ(workingFolder(), rootBytes_ + "\\a");
}

TEST_F(Win32WorkingFolderTest, SaysWhyAFolderCannotBeEntered) {
    std::filesystem::current_path(root_);
    const std::string missing = enterFolder("missing");
    // Either code counts as a correct reason for a missing folder.
    EXPECT_TRUE(missing == win32ErrorText(ERROR_FILE_NOT_FOUND) ||
                missing == win32ErrorText(ERROR_PATH_NOT_FOUND))
        << missing;
    HANDLE plain = ::CreateFileW((root_ / L"plain").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    ::CloseHandle(plain);
    // The name exists but is a file, which gives a different reason from a missing name.
    EXPECT_EQ(enterFolder("plain"), win32ErrorText(ERROR_DIRECTORY));
    EXPECT_EQ(workingFolder(), rootBytes_);  // a refusal leaves the working folder as it was
}

TEST_F(Win32WorkingFolderTest, ListsTheWorkingFolderAndEachOneAboveIt) {
    std::filesystem::current_path(root_ / L"a" / L"b");
    std::vector<std::string> expected{rootBytes_ + "\\a\\b", rootBytes_ + "\\a"};
    for (std::filesystem::path above = root_; above != above.root_path();
         above = above.parent_path()) {
        expected.push_back(bytesOfWide(above.wstring()));
    }
    expected.push_back(bytesOfWide(root_.root_path().wstring()));
    EXPECT_EQ(workingFolderAndAbove(), expected);
    std::filesystem::current_path(root_.root_path());
    EXPECT_EQ(workingFolderAndAbove(), std::vector<std::string>{expected.back()});
}

TEST(Win32FoldersAboveTest, ListsEachFolderUpToTheRootOfEveryKindOfPath) {
    struct Case {
        std::wstring path;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {L"C:\\BBS\\NODE1", {"C:\\BBS\\NODE1", "C:\\BBS", "C:\\"}},
        {L"C:\\BBS\\", {"C:\\BBS", "C:\\"}},
        {L"C:\\", {"C:\\"}},
        {L"d:/bbs/node1", {"d:/bbs/node1", "d:/bbs", "d:/"}},
        {L"C:\\Caf\u00e9", {"C:\\Caf\xc3\xa9", "C:\\"}},
        {L"\\\\server\\share\\BBS\\NODE1",
         {"\\\\server\\share\\BBS\\NODE1", "\\\\server\\share\\BBS", "\\\\server\\share\\"}},
        {L"\\\\server\\share\\", {"\\\\server\\share\\"}},
        {L"\\\\server\\share", {"\\\\server\\share\\"}},
        {L"\\\\?\\C:\\BBS", {"\\\\?\\C:\\BBS", "\\\\?\\C:\\"}},
        {L"\\\\?\\UNC\\server\\share\\BBS",
         {"\\\\?\\UNC\\server\\share\\BBS", "\\\\?\\UNC\\server\\share\\"}},
        {L"", {}},
        {L"BBS\\NODE1", {}},
        {L"C:BBS", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderAndAbove(c.path), c.folders) << bytesOfWide(c.path);
    }
}

}  // namespace
}  // namespace fchron
