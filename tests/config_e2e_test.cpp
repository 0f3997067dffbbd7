// The configuration file's three outcomes, on real folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "e2e_support.h"
#include "tmux_screen.h"

namespace e2e {
namespace {

// One string per entry, its path and then its size, with 0 for whatever is not a regular file.
// Equal listings mean nothing was created, removed or resized; a rewrite of the same length does
// not show.
std::set<std::string> listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.insert(entry.path().string() + " " +
                     std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
    }
    return names;
}

struct ConfigCase {
    const char* name;
    const char* config;  // nullptr: no fchron.cfg at all
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigOutcome : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigOutcome, MessageAtRowFourAfterTheBeep) {
    DemoBbs bbs(testData("few.log"));
    if (GetParam().config == nullptr) {
        std::filesystem::remove(bbs.dir / "fchron.cfg");
    } else {
        writeFile(bbs.dir / "fchron.cfg", GetParam().config);
    }
    // Taken once the configuration is in place, so a later difference comes from the runs.
    const auto before = listing(bbs.dir.path());

    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardOutput, streamBanner() + "\a" + GetParam().message + "\r\n");
    EXPECT_EQ(listing(bbs.dir.path()), before);

    if (tmuxAvailable()) {
        const TerminalScreen screen = runInTmux(bbs.dir.path());
        EXPECT_EQ(screen.exitCode, 0);
        const std::string message = GetParam().message;
        // One character more than the message is compared, so a longer text fails: "Fatal Error"
        // has 11 characters and 12 are checked.
        EXPECT_EQ(screen.text(4).substr(0, message.size() + 1), message + " ");
        EXPECT_EQ(screen.at(4, 1).foreground, 14);
        EXPECT_EQ(screen.cursorRow, 5);
        EXPECT_TRUE(screen.cursorVisible);
        EXPECT_EQ(listing(bbs.dir.path()), before);
    }
}

// LineFeedsOnly has three lines to a host editor, yet is expected to be refused like a file with
// too few. NoCallerLog has its three lines and fails later, on the folder it names.
INSTANTIATE_TEST_SUITE_P(
    Configs, ConfigOutcome,
    testing::Values(ConfigCase{"Missing", nullptr, "fchron.cfg not found!"},
                    ConfigCase{"TwoLines", "Test BBS\r\ntribbs\r\n", "Invalid fchron.cfg"},
                    ConfigCase{"TwoLinesNoEnd", "Test BBS\r\ntribbs", "Invalid fchron.cfg"},
                    ConfigCase{"LineFeedsOnly", "Test BBS\ntribbs\ntribbs\\bulletin\\x.bbs\n",
                               "Invalid fchron.cfg"},
                    ConfigCase{"NoCallerLog", "Test BBS\r\nnowhere\r\nx.bbs\r\n", "Fatal Error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Config, DosAndHostPathsReachTheSameFiles) {
    DemoBbs bbs(testData("few.log"));
    // A folder /tmp/fcAb12Cd becomes C:\tmp\fcAb12Cd. The second line then adds TRIBBS in capitals
    // although the folder on disk is tribbs, while the third line keeps the host's form.
    std::string dosDir = "C:" + bbs.dir.path();
    for (char& c : dosDir) {
        c = c == '/' ? '\\' : c;
    }
    writeFile(bbs.dir / "fchron.cfg", "Test BBS\r\n" + dosDir + "\\TRIBBS\r\n" + bbs.dir.path() +
                                          "/tribbs/bulletin/upload.bbs\r\n");
    ASSERT_EQ(runFchron(bbs.dir.path()).exitCode, 0);
    EXPECT_EQ(readFile(bbs.bulletinPath()), testData("few.bbs"));
}

TEST(Config, TextAfterCtrlZAndAFourthLineAreNeverRead) {
    DemoBbs bbs(testData("few.log"));
    // The space after \x1a ends the hex escape, which would otherwise take in a hex digit that
    // follows.
    writeFile(bbs.dir / "fchron.cfg",
              "Test BBS\r\ntribbs\r\ntribbs\\bulletin\\upload.bbs\r\nanything\r\n\x1a junk");
    ASSERT_EQ(runFchron(bbs.dir.path()).exitCode, 0);
    EXPECT_EQ(readFile(bbs.bulletinPath()), testData("few.bbs"));
}

}  // namespace
}  // namespace e2e
