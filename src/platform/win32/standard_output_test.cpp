#include "platform/win32/standard_output.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/standard_streams.h"
#include "platform/win32/error_text.h"
#include "platform/win32/stream_test_support.h"

namespace fchron {
namespace {

// Standard output led into a scratch file for the life of the fixture.
class Win32StandardOutputTest : public testing::Test {
  protected:
    ScratchFile file_;
    RedirectedStream redirected_{STD_OUTPUT_HANDLE, file_.handle()};
};

TEST_F(Win32StandardOutputTest, HoldsBytesBackUntilFlush) {
    Win32StandardOutput out;
    out.write("abc");
    out.write("");
    out.write("de");
    EXPECT_EQ(file_.contents(), "");
    out.flush();
    EXPECT_EQ(file_.contents(), "abcde");
    out.flush();
    EXPECT_EQ(file_.contents(), "abcde");
}

// No CR before an LF, no end at Ctrl-Z, every byte value as it is.
TEST_F(Win32StandardOutputTest, WritesTheBytesAsTheyAre) {
    std::string bytes = "line\nCR LF\r\n\x1a after Ctrl-Z ";
    bytes += std::string(1, '\0') + "\x7f\x80\xff";
    {
        Win32StandardOutput out;
        out.write(bytes);
        out.write("\n");
    }
    EXPECT_TRUE(file_.contents() == bytes + "\n");
}

// The stream is the one given, and it is the handle the process has at the write: a
// redirection made after the output was made is followed.
TEST_F(Win32StandardOutputTest, WritesToTheStreamItIsGivenAsItIsNow) {
    Win32StandardOutput errors(standardErrorStream);
    errors.write("to errors");
    ScratchFile errorFile;
    {
        const RedirectedStream toFile(STD_ERROR_HANDLE, errorFile.handle());
        errors.flush();
    }
    EXPECT_EQ(errorFile.contents(), "to errors");
    EXPECT_EQ(file_.contents(), "");
    EXPECT_EQ(errors.writeFailure(), "");
}

TEST_F(Win32StandardOutputTest, IgnoresAClosedPipeAndNoStream) {
    Pipe pipe;
    pipe.closeReading();
    {
        const RedirectedStream toPipe(STD_OUTPUT_HANDLE, pipe.writing());
        Win32StandardOutput toClosedPipe;
        toClosedPipe.write("lost");
        EXPECT_EQ(toClosedPipe.writeFailure(), "");  // still held
        toClosedPipe.flush();
        toClosedPipe.write(std::string(Win32StandardOutput::bufferSize + 1, 'x'));
        toClosedPipe.flush();
        EXPECT_EQ(toClosedPipe.writeFailure(), win32ErrorText(ERROR_NO_DATA));
    }

    Win32StandardOutput toNothing(noStream);
    toNothing.write("lost");
    toNothing.flush();
    EXPECT_EQ(toNothing.writeFailure(), win32ErrorText(ERROR_INVALID_HANDLE));
    // The first refusal is the one kept, whatever a later write meets.
    toNothing.write("again");
    toNothing.flush();
    EXPECT_EQ(toNothing.writeFailure(), win32ErrorText(ERROR_INVALID_HANDLE));

    // Still usable afterwards: the buffer was emptied, not left stuck.
    Win32StandardOutput out;
    out.write("kept");
    out.flush();
    EXPECT_EQ(file_.contents(), "kept");
    EXPECT_EQ(out.writeFailure(), "");
}

TEST_F(Win32StandardOutputTest, WritesWithoutMemoryStraightAway) {
    const std::string bytes = std::string("Out of memory\r\n\n", 16) + std::string(1, '\0');
    writeWithoutMemory(standardOutputStream, bytes);
    EXPECT_TRUE(file_.contents() == bytes);
    writeWithoutMemory(noStream, "dropped");
    writeWithoutMemory(standardOutputStream, "");
    EXPECT_TRUE(file_.contents() == bytes);
}

// UTF-8 (the preview's text) shows on a console as its characters, whatever the console's
// code page, also where a flush cuts a character in two.
TEST(Win32StandardOutputConsoleTest, Utf8ShowsAsItsCharacters) {
    const HANDLE console = ::GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO shown{};
    if (!::GetConsoleScreenBufferInfo(console, &shown)) {
        GTEST_SKIP() << "standard output is no console";
    }
    {
        Win32StandardOutput out;
        out.write("\r\nCaf\xc3\xa9 \xe2\x94\x80\xe2\x94");
        out.flush();
        out.write("\x80\xe2\x94");
    }
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(console, &shown));
    wchar_t cells[9]{};
    DWORD read = 0;
    ASSERT_TRUE(::ReadConsoleOutputCharacterW(console, cells, 9, COORD{0, shown.dwCursorPosition.Y},
                                              &read));
    // The last character never finished: its bytes as code page 437 shows them.
    EXPECT_EQ(std::wstring(cells, read), L"Caf\u00e9 \u2500\u2500\u0393\u00f6");
    std::fputs("\r\n", stdout);
}

}  // namespace
}  // namespace fchron
