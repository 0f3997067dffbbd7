#include "platform/win32/terminal.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/standard_streams.h"
#include "platform/win32/standard_output.h"
#include "platform/win32/stream_test_support.h"

namespace fchron {
namespace {

// Standard input a pipe and standard output a file, as under a shell's redirection.
class Win32TerminalRedirectedTest : public testing::Test {
  protected:
    Pipe pipe_;
    ScratchFile file_;
    RedirectedStream input_{STD_INPUT_HANDLE, pipe_.reading()};
    RedirectedStream output_{STD_OUTPUT_HANDLE, file_.handle()};
};

TEST_F(Win32TerminalRedirectedTest, AFileOrAPipeIsNoTerminalAndHasNoSize) {
    for (const int stream : {standardOutputStream, noStream}) {
        Win32Terminal terminal(stream == noStream ? noStream : standardInputStream, stream);
        EXPECT_FALSE(terminal.standardInputIsTerminal());
        EXPECT_FALSE(terminal.standardOutputIsTerminal());
        EXPECT_EQ(terminal.size(), std::nullopt);
    }
}

// Taken over, a file is written nothing but the hand-back that an ending would write.
TEST_F(Win32TerminalRedirectedTest, TakingOverAFileChangesNothingInIt) {
    Win32Terminal terminal;
    terminal.takeOver();
    terminal.prepareHandBack("<back>");
    terminal.prepareRetake("<again>");
    EXPECT_FALSE(terminal.changes().any());
    terminal.handBack();
    EXPECT_FALSE(terminal.changes().any());
    EXPECT_EQ(file_.contents(), "");
}

TEST_F(Win32TerminalRedirectedTest, ATerminalStillTakenIsHandedBackAtTheEnd) {
    {
        Win32Terminal terminal;
        terminal.takeOver();
        terminal.prepareHandBack("<first>");
        terminal.prepareHandBack("<back>");
    }
    EXPECT_EQ(file_.contents(), "<back>");
    {
        Win32Terminal terminal;
        terminal.takeOver();
        terminal.prepareHandBack("<again>");
        terminal.handBack();
    }
    EXPECT_EQ(file_.contents(), "<back>");
}

// The console is one: while a terminal has it, another takes nothing over.
TEST_F(Win32TerminalRedirectedTest, OnlyOneTerminalTakesTheConsoleOver) {
    Win32Terminal first;
    first.takeOver();
    first.prepareHandBack("<first>");
    {
        Win32Terminal second;
        second.takeOver();
        second.prepareHandBack("<second>");
    }
    EXPECT_EQ(file_.contents(), "");
    first.handBack();
    EXPECT_EQ(file_.contents(), "");
}

// The tests below need a console, which wine gives a program started on a terminal
// (under `script`, say); Windows gives one to every console program started from one.
bool haveConsole() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) &&
           ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

#define NEED_CONSOLE()                                                      \
    if (!haveConsole()) {                                                   \
        GTEST_SKIP() << "standard input and output are not both a console"; \
    }

DWORD modeOf(DWORD stream) {
    DWORD mode = 0;
    ::GetConsoleMode(::GetStdHandle(stream), &mode);
    return mode;
}

TEST(Win32TerminalConsoleTest, AConsoleIsATerminalOfItsWindowsSize) {
    NEED_CONSOLE();
    Win32Terminal terminal;
    EXPECT_TRUE(terminal.standardInputIsTerminal());
    EXPECT_TRUE(terminal.standardOutputIsTerminal());
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &screen));
    const auto size = terminal.size();
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->columns, screen.srWindow.Right - screen.srWindow.Left + 1);
    EXPECT_EQ(size->rows, screen.srWindow.Bottom - screen.srWindow.Top + 1);
}

TEST(Win32TerminalConsoleTest, WhileTakenTheConsoleObeysSequencesAndEchoesNoKeys) {
    NEED_CONSOLE();
    const DWORD inputBefore = modeOf(STD_INPUT_HANDLE);
    const DWORD outputBefore = modeOf(STD_OUTPUT_HANDLE);
    {
        Win32Terminal terminal;
        terminal.takeOver();
        const DWORD input = modeOf(STD_INPUT_HANDLE);
        const DWORD output = modeOf(STD_OUTPUT_HANDLE);
        EXPECT_EQ(input & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
        EXPECT_EQ(input & ENABLE_PROCESSED_INPUT, inputBefore & ENABLE_PROCESSED_INPUT);
        EXPECT_NE(output & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
        EXPECT_NE(output & ENABLE_PROCESSED_OUTPUT, 0u);
        EXPECT_FALSE(terminal.changes().any());  // the size is the one seen at the start
        terminal.handBack();
        EXPECT_EQ(modeOf(STD_INPUT_HANDLE), inputBefore);
        EXPECT_EQ(modeOf(STD_OUTPUT_HANDLE), outputBefore);
        terminal.takeOver();
    }  // handed back by the destructor
    EXPECT_EQ(modeOf(STD_INPUT_HANDLE), inputBefore);
    EXPECT_EQ(modeOf(STD_OUTPUT_HANDLE), outputBefore);
}

// A run that owns the console, in a process of its own: it takes the console over,
// tells the test it has, and then writes frames without end, until the test sends it
// Ctrl-Break. Its standard output is a pipe the test reads; its input the console.
constexpr const char* childVariable = "FCHRON_TERMINAL_TEST_CHILD";

TEST(Win32TerminalChild, DrawsUntilItIsEnded) {
    if (!std::getenv(childVariable)) {
        GTEST_SKIP() << "the run of Win32TerminalEndingTest, in a process of its own";
    }
    Win32Terminal terminal;
    terminal.takeOver();
    terminal.prepareHandBack("<back>");
    Win32StandardOutput out;
    out.write("ready ");
    for (;;) {
        out.write("frame ");
        out.flush();
        ::Sleep(1);
    }
}

std::string readAll(HANDLE from) {
    std::string bytes;
    char block[4096];
    DWORD got = 0;
    while (::ReadFile(from, block, sizeof block, &got, nullptr) && got > 0) {
        bytes.append(block, got);
    }
    return bytes;
}

TEST(Win32TerminalEndingTest, CtrlBreakHandsTheConsoleBackAndEndsTheRunAsWindowsDoes) {
    NEED_CONSOLE();
    const DWORD inputBefore = modeOf(STD_INPUT_HANDLE);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    ASSERT_TRUE(::CreatePipe(&reading, &writing, &inherited, 0));
    ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    wchar_t program[MAX_PATH + 1];
    ::GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
    std::wstring line =
        L"\"" + std::wstring(program) + L"\" --gtest_filter=Win32TerminalChild.DrawsUntilItIsEnded";
    ::SetEnvironmentVariableA(childVariable, "1");
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = writing;
    start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    const BOOL started =
        ::CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP,
                         nullptr, nullptr, &start, &child);
    ::SetEnvironmentVariableA(childVariable, nullptr);
    ::CloseHandle(writing);
    ASSERT_TRUE(started);
    std::string shown;
    char block[256];
    DWORD got = 0;
    while (shown.find("frame") == std::string::npos &&
           ::ReadFile(reading, block, sizeof block, &got, nullptr) && got > 0) {
        shown.append(block, got);
    }
    EXPECT_EQ(modeOf(STD_INPUT_HANDLE) & ENABLE_ECHO_INPUT, 0u);
    // Wine's console of a terminal sends no control events to a process group.
    const bool sent = ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, child.dwProcessId);
    const bool ended = sent && ::WaitForSingleObject(child.hProcess, 10000) == WAIT_OBJECT_0;
    if (!ended) {
        ::TerminateProcess(child.hProcess, 1);
    }
    shown += readAll(reading);
    DWORD code = 0;
    ::GetExitCodeProcess(child.hProcess, &code);
    ::CloseHandle(child.hProcess);
    ::CloseHandle(child.hThread);
    ::CloseHandle(reading);
    if (!sent) {
        GTEST_SKIP() << "the console sends no Ctrl-Break to a process group";
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
    // The hand-back comes once, and no frame after it.
    EXPECT_TRUE(shown.ends_with("<back>"))
        << shown.substr(shown.size() > 60 ? shown.size() - 60 : 0);
    EXPECT_EQ(shown.find("<back>"), shown.size() - 6);
    EXPECT_EQ(modeOf(STD_INPUT_HANDLE), inputBefore);
}

}  // namespace
}  // namespace fchron
