/*
 * Checks the trimming on three common codes and the numeric fallback on a code without a message.
 */
#include "platform/win32_error_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace fchron {
namespace {

TEST(Win32ErrorTextTest, TextEndsWithoutPeriodOrLineEnd) {
    for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
        const std::string text = win32ErrorText(code);
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_NE(text.back(), '.') << text;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.front(), ' ') << text;
    }
    // One fixed text for every code would pass the loop above.
    EXPECT_NE(win32ErrorText(ERROR_FILE_NOT_FOUND), win32ErrorText(ERROR_ACCESS_DENIED));
}

TEST(Win32ErrorTextTest, CodeWithoutTextIsNamedByNumber) {
    // Bit 29 is set, which Windows leaves to applications' own codes.
    EXPECT_EQ(win32ErrorText(0x2000FFFFu), "error 536936447");
}

}  // namespace
}  // namespace fchron
