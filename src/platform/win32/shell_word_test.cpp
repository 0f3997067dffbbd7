/*
 * Checks which Windows paths shellWord returns bare and which it wraps in double quotes.
 */
#include <gtest/gtest.h>

#include "platform/shell_word.h"

namespace fchron {
namespace {

TEST(Win32ShellWord, QuotesWhatTheCommandPromptOrPowerShellWouldRead) {
    EXPECT_EQ(shellWord("D:\\DOSBox\\drive_c"), "D:\\DOSBox\\drive_c");
    EXPECT_EQ(shellWord("\\\\server\\bbs"), "\\\\server\\bbs");
    EXPECT_EQ(shellWord("C:\\Program Files\\BBS"), "\"C:\\Program Files\\BBS\"");
    EXPECT_EQ(shellWord("C:\\R&D\\it's"), "\"C:\\R&D\\it's\"");
    EXPECT_EQ(shellWord("C:\\100%"), "\"C:\\100%\"");
    // Without quotes an empty path would vanish from the command line as an argument.
    EXPECT_EQ(shellWord(""), "\"\"");
}

}  // namespace
}  // namespace fchron
