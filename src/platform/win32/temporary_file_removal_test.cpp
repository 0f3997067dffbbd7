#include "platform/win32/temporary_file_removal.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fchron {
namespace {

namespace fsys = std::filesystem;

fsys::path temporaryPath(const char* name) {
    wchar_t temp[MAX_PATH + 1];
    ::GetTempPathW(MAX_PATH + 1, temp);
    return fsys::path(temp) / (name + std::to_string(::GetCurrentProcessId()));
}

// Ctrl-Break deletes the files still armed and lets Windows end the process as it
// ends a program on Ctrl-C; a file disarmed stays. Run in a child process, which the
// event ends.
TEST(Win32TemporaryFileRemovalDeathTest, CtrlBreakDeletesTheArmedFilesOnly) {
    const fsys::path armed = temporaryPath("armed");
    const fsys::path kept = temporaryPath("kept");
    std::ofstream(armed) << "new bulletin";
    std::ofstream(kept) << "bulletin";
    DWORD mode = 0;
    const bool console = ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
                         ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode);
    // Wine 8 does not deliver the events GenerateConsoleCtrlEvent sends.
    const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
    if (!console || wine) {
        fsys::remove(armed);
        fsys::remove(kept);
        GTEST_SKIP() << (wine ? "wine delivers no console control events"
                              : "no console here to send Ctrl-Break in");
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            win32::TemporaryFileRemoval::arm(armed.wstring());
            win32::TemporaryFileRemoval::arm(kept.wstring());
            win32::TemporaryFileRemoval::disarm(kept.wstring());
            ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
            ::Sleep(10000);
        },
        ::testing::ExitedWithCode(static_cast<int>(STATUS_CONTROL_C_EXIT)), "");
    EXPECT_FALSE(fsys::exists(armed));
    EXPECT_TRUE(fsys::exists(kept));
    fsys::remove(armed);
    fsys::remove(kept);
}

}  // namespace
}  // namespace fchron
