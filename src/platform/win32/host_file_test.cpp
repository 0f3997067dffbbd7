#include "platform/host_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/error_text.h"
#include "platform/win32/wide_text.h"

namespace fchron {
namespace {

namespace fsys = std::filesystem;

class Win32HostFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(::GetTempPathW(MAX_PATH + 1, temp), 0u);
        folder = fsys::path(temp) / ("fh" + std::to_string(::GetCurrentProcessId()));
        fsys::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fsys::remove_all(folder, ignored);
    }
    std::string put(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return bytesOfWide((folder / name).wstring());
    }

    fsys::path folder;
};

TEST_F(Win32HostFileTest, FileIsReadWholeUpToTheLimit) {
    const std::string bytes(70000, '\x1a');
    const std::string path = put("setup.cfg", bytes);
    const HostFileContents whole = readHostFile(path, bytes.size());
    EXPECT_EQ(whole.bytes, bytes);
    EXPECT_EQ(whole.error, "");
    EXPECT_FALSE(whole.tooLarge);
    const HostFileContents large = readHostFile(path, bytes.size() - 1);
    EXPECT_TRUE(large.tooLarge);
    EXPECT_EQ(large.bytes, "");
    EXPECT_EQ(readHostFile(put("empty.cfg", ""), 10).bytes, "");
}

TEST_F(Win32HostFileTest, RefusalGivesWindowsOwnText) {
    const std::string missing = bytesOfWide((folder / "missing.cfg").wstring());
    const HostFileContents contents = readHostFile(missing, 100);
    EXPECT_EQ(contents.error, win32ErrorText(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(contents.error.empty());
    EXPECT_EQ(contents.bytes, "");
}

TEST_F(Win32HostFileTest, FileIsReplacedWholeOrMadeAndNothingIsLeftBeside) {
    const std::string path = put("history.jsonl", "the old history\n");
    EXPECT_EQ(forecastHostReplacement(path), "");
    EXPECT_EQ(replaceHostFile(path, "the new one\n"), "");
    EXPECT_EQ(readHostFile(path, 100).bytes, "the new one\n");
    const std::string made = bytesOfWide((folder / "made.jsonl").wstring());
    EXPECT_TRUE(readHostFile(made, 100).missing);
    EXPECT_EQ(forecastHostReplacement(made), "");
    EXPECT_EQ(replaceHostFile(made, std::string(100000, 'x')), "");
    EXPECT_EQ(readHostFile(made, 200000).bytes, std::string(100000, 'x'));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fsys::directory_iterator(folder)) {
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

TEST_F(Win32HostFileTest, FileInAMissingFolderIsRefused) {
    const std::string path = bytesOfWide((folder / "no folder" / "history.jsonl").wstring());
    EXPECT_EQ(forecastHostReplacement(path), win32ErrorText(ERROR_PATH_NOT_FOUND));
    EXPECT_NE(replaceHostFile(path, "bytes"), "");
    EXPECT_FALSE(fsys::exists(folder / "no folder"));
}

TEST_F(Win32HostFileTest, ConsoleIsNotReadAsAFile) {
    DWORD mode = 0;
    if (!::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode)) {
        GTEST_SKIP() << "no console on standard input here";
    }
    EXPECT_EQ(readHostFile("CONIN$", 100).error, "it is the terminal fchron runs on");
}

}  // namespace
}  // namespace fchron
