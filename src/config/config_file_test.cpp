/*
 * Loads configurations from a fake file system through a real LineReader, opening first and
 * loading second as the program must. One parameterised test compares the values read; the others
 * expect a RunFailure and check its number, for a file that is too short and for one outside the
 * current directory.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include "failure/run_failure.h"
#include "platform/testing/fake_file_system.h"

namespace fchron {
namespace {

// The name serves as the test's suffix and as its printed form.
struct ConfigCase {
    const char* name;
    std::string bytes;
    RunConfig expected;
};

// GoogleTest finds this by argument lookup and prints the name in place of the whole struct.
void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadConfig : public testing::TestWithParam<ConfigCase> {};

TEST_P(LoadConfig, TakesTheLinesAsTheyStand) {
    FakeFileSystem files;
    // The name is asked for in small letters and without a folder, so this also relies on the fake
    // matching without regard to case and starting in C:\DATA.
    files.addFile("C:\\DATA\\FCHRON.CFG", GetParam().bytes);
    LineReader reader(files, nullptr);
    openConfig(reader);
    const RunConfig config = loadConfig(reader);
    EXPECT_EQ(config.bbsName, GetParam().expected.bbsName);
    EXPECT_EQ(config.tribbsDir, GetParam().expected.tribbsDir);
    EXPECT_EQ(config.callersLogPath, GetParam().expected.callersLogPath);
    EXPECT_EQ(config.bulletinPath, GetParam().expected.bulletinPath);
    // A successful load must leave no file open.
    EXPECT_EQ(files.openHandleCount(), 0u);
}

// In the case with the 1A byte, a CR alone ends a line while an LF alone does not. The values are
// therefore A, then B LF C, then D, and E is a fourth line that reaches none of them.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadConfig,
    testing::Values(
        ConfigCase{
            "Plain",
            "My BBS\r\nC:\\TRIBBS\r\nC:\\TRIBBS\\UPL.BBS\r\n",
            {"My BBS", "C:\\TRIBBS", "C:\\TRIBBS\\mwork\\callers.log", "C:\\TRIBBS\\UPL.BBS"}},
        ConfigCase{"TrailingBackslashAndSpacesStay",
                   " My BBS \r\nC:\\TRIBBS\\ \r\nx \r\n",
                   {" My BBS ", "C:\\TRIBBS\\ ", "C:\\TRIBBS\\ \\mwork\\callers.log", "x "}},
        ConfigCase{"EmptyLines", "\r\n\r\n\r\n", {"", "", "\\mwork\\callers.log", ""}},
        ConfigCase{"FourthLineAndCtrlZIgnored",
                   "A\rB\nC\rD\r\nE\x1a\r\nmore",
                   {"A", "B\nC", "B\nC\\mwork\\callers.log", "D"}},
        ConfigCase{"LastLineWithoutEnd", "A\r\nB\r\nC", {"A", "B", "B\\mwork\\callers.log", "C"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadConfig, FewerThanThreeLinesIsInputPastEnd) {
    // The third file counts as one line, as its LFs end none. In the last, the 1A byte ends the
    // input after two lines although C follows; its literal is split so that the hex escape does
    // not take in the C.
    for (const std::string bytes : {"A\r\nB\r\n", "A\r\nB", "A\nB\nC\n",
                                    "A\r\nB\r\n\x1a"
                                    "C\r\n"}) {
        FakeFileSystem files;
        files.addFile("C:\\DATA\\FCHRON.CFG", bytes);
        LineReader reader(files, nullptr);
        openConfig(reader);
        try {
            loadConfig(reader);
            // Reached only if no failure was thrown; without it a load that succeeds would pass
            // unnoticed.
            ADD_FAILURE() << "loaded " << bytes;
        } catch (const RunFailure& failure) {
            EXPECT_EQ(failure.number(), failure::InputPastEndOfFile);
        }
    }
}

TEST(OpenConfig, LooksInTheCurrentDirectory) {
    FakeFileSystem files;
    // The file stays in C:\DATA while the current directory moves away from it, so a search that
    // fell back to another folder would be caught.
    files.setCurrentDirectory("BBS\\FCHRON");
    files.addFile("C:\\DATA\\FCHRON.CFG", "A\r\nB\r\nC\r\n");
    LineReader reader(files, nullptr);
    try {
        openConfig(reader);
        ADD_FAILURE() << "opened a configuration outside the current directory";
    } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.number(), failure::FileNotFound);
    }
}

}  // namespace
}  // namespace fchron
