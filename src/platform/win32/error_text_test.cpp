#include "platform/win32/error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fchron {
namespace {

// Windows' own English words, or wine's where the tests run under it: one line either
// way, without the closing full stop.
TEST(Win32ErrorTextTest, TellsWhatWentWrongInOneLineWithoutAFullStop) {
    struct Case {
        DWORD error;
        const char* windows;
        const char* wine;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified", "File not found"},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified", "Path not found"},
        {ERROR_ACCESS_DENIED, "Access is denied", "Access denied"},
        {ERROR_DISK_FULL, "There is not enough space on the disk", "Disk full"},
        {ERROR_NO_DATA, "The pipe is being closed", "Pipe closed"},
    };
    for (const Case& c : cases) {
        const std::string text = win32ErrorText(c.error);
        EXPECT_TRUE(text == c.windows || text == c.wine) << c.error << ": " << text;
    }
}

TEST(Win32ErrorTextTest, ACodeWithoutTextIsNamedByItsNumber) {
    EXPECT_EQ(win32ErrorText(0x2FFFFFFF), "Unknown error 805306367");
}

}  // namespace
}  // namespace fchron
