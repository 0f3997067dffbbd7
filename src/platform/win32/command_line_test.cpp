/*
 * Checks how a Windows command line is split into UTF-8 arguments, first with lines written out by
 * hand and last with the process's own line, where hostArguments has to agree with
 * commandLineArguments.
 */
#include "platform/win32/command_line.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/host_arguments.h"

namespace fchron {
namespace {

TEST(Win32CommandLineTest, SplitsAsTheCRuntimeDoesAfterTheProgramsName) {
    struct Case {
        std::wstring line;
        std::vector<std::string> arguments;
    };
    // Backslashes count only before a quote: a\b and c\\d pass unchanged, while three and a quote
    // give one backslash and a literal quote. Two and a quote give one backslash, and the quote
    // then closes the argument, so b after it stands alone.
    const Case cases[] = {
        {L"fchron", {}},
        {L"fchron --check", {"--check"}},
        {L"fchron  -q\t--drive=C=D:\\BBS ", {"-q", "--drive=C=D:\\BBS"}},
        {L"\"C:\\Program Files\\fchron.exe\" --check", {"--check"}},
        {L"fchron -C \"C:\\My BBS\" --check", {"-C", "C:\\My BBS", "--check"}},
        {L"fchron \"\"", {""}},
        {L"fchron a\\b c\\\\d", {"a\\b", "c\\\\d"}},
        {L"fchron a\\\"b", {"a\"b"}},
        {L"fchron a\\\\\\\"b", {"a\\\"b"}},
        {L"fchron \"a\\\\\" b", {"a\\", "b"}},
        {L"fchron x\"y z\"w", {"xy zw"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commandLineArguments(c.line), c.arguments);
    }
}

// Every argument as UTF-8, whatever the ANSI code page: characters outside it too.
TEST(Win32CommandLineTest, GivesTheArgumentsAsUtf8) {
    // The last character is a surrogate pair in UTF-16 and has to come out as one sequence of four
    // bytes.
    EXPECT_EQ(commandLineArguments(L"fchron -C caf\u00e9 \u65e5\u672c \U0001F4C1"),
              (std::vector<std::string>{"-C", "caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac",
                                        "\xf0\x9f\x93\x81"}));
}

TEST(Win32CommandLineTest, AnEmptyLineHasNoArguments) {
    EXPECT_EQ(commandLineArguments(L""), std::vector<std::string>{});
}

// The process's own command line, whatever main was given.
TEST(Win32CommandLineTest, TheHostsArgumentsAreThoseOfTheProcesssCommandLine) {
    char name[] = "ignored";
    char* argv[] = {name, name, nullptr};
    EXPECT_EQ(hostArguments(2, argv), commandLineArguments(::GetCommandLineW()));
}

}  // namespace
}  // namespace fchron
