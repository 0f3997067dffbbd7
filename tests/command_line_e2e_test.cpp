// The command line on real files: --help, --version, usage errors and --preview.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.h"
#include "tmux_screen.h"

namespace e2e {
namespace {

// A BBS whose bulletin is there already, from an earlier run.
struct BbsWithBulletin : DemoBbs {
    BbsWithBulletin() : DemoBbs(testData("few.log")) {
        writeFile(dir / "tribbs/bulletin/upload.bbs", "an earlier bulletin\r\n");
    }
};

TEST(CommandLine, HelpAndVersionReadAndWriteNothing) {
    BbsWithBulletin bbs;
    const auto before = snapshot(bbs.dir.path());
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--he"}, {"-q", "--help", "--bogus"}}) {
        const RunResult run = runFchron(bbs.dir.path(), arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.standardOutput.starts_with("Usage: fchron [OPTION]...\n"));
        EXPECT_NE(run.standardOutput.find("Exit status:"), std::string::npos);
        EXPECT_EQ(run.standardError, "");
    }
    for (const char* version : {"--version", "-V"}) {
        const RunResult run = runFchron(bbs.dir.path(), {version});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardOutput, "fchron 1.1\nWritten by the Filechronicle developers\n");
        EXPECT_EQ(run.standardError, "");
    }
    EXPECT_EQ(snapshot(bbs.dir.path()), before);
}

// The version --version gives is the one the banner and the bulletin show.
TEST(CommandLine, VersionIsTheBannersAndTheBulletins) {
    DemoBbs bbs(testData("few.log"));
    const std::string version = runFchron(bbs.dir.path(), {"-V"}).standardOutput;
    const std::string number = version.substr(7, version.find('\n') - 7);
    const std::string banner = runFchron(bbs.dir.path()).standardOutput;
    EXPECT_TRUE(banner.starts_with("Filechronicle! v" + number + "\r\n")) << banner;
    EXPECT_NE(readFile(bbs.bulletinPath()).find("Filechronicle! v" + number + " - "),
              std::string::npos);
}

TEST(CommandLine, UsageErrorsExitTwoAndTouchNothing) {
    BbsWithBulletin bbs;
    writeFile(bbs.dir / "plain.txt", "not a folder");
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"upload.bbs"}, "unexpected argument 'upload.bbs'"},
        {{"--quiet=yes"}, "option '--quiet' takes no value"},
        {{"--drive"}, "option '--drive' needs a value, as in --drive C=/home/bbs/dosbox/c"},
        {{"-d", "1=/tmp"}, "bad value '1=/tmp' for -d: the drive letter must be one of A to Z"},
        {{"-d", "C=" + bbs.dir / "nowhere"},
         "bad value 'C=" + bbs.dir / "nowhere" + "' for --drive: '" + bbs.dir / "nowhere" +
             "' is not a folder"},
        {{"-q", "--drive=D=plain.txt"},
         "bad value 'D=plain.txt' for --drive: 'plain.txt' is not a folder"},
        {{"--check", "--preview"}, "--check and --preview do not go together"},
        {{"--\x1b]0;owned\a"}, "unknown option '--^[]0;owned^G'"},
    };
    const auto before = snapshot(bbs.dir.path());
    for (const Case& c : cases) {
        const RunResult run = runFchron(bbs.dir.path(), c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(run.standardError, "fchron: " + c.error + ". Try 'fchron --help'.\n");
    }
    EXPECT_EQ(snapshot(bbs.dir.path()), before);
}

// The demo BBS of examples/, after a run has written its bulletin.
struct DemoWithBulletin {
    DemoWithBulletin() {
        std::filesystem::copy(FCHRON_EXAMPLES, dir.path(),
                              std::filesystem::copy_options::recursive);
        EXPECT_EQ(runFchron(dir.path()).exitCode, 0);
        bulletin = readFile(dir / "tribbs/bulletin/UPLOAD.BBS");
    }
    TempDir dir;
    std::string bulletin;
};

TEST(Preview, FailuresSayWhyOnOneLine) {
    DemoWithBulletin demo;
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--preview", "missing.bbs"},
         "fchron: cannot read 'missing.bbs': No such file or directory\n"},
        {{"--preview=tribbs"}, "fchron: cannot read 'tribbs': Is a directory\n"},
    };
    for (const Case& c : cases) {
        const RunResult run = runFchron(demo.dir.path(), c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(run.standardError, c.error);
    }
    std::filesystem::remove(demo.dir / "tribbs/bulletin/UPLOAD.BBS");
    RunResult run = runFchron(demo.dir.path(), {"--preview"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, "fchron: cannot open TRIBBS\\BULLETIN\\UPLOAD.BBS (" +
                                     demo.dir / "tribbs/bulletin" +
                                     " has no UPLOAD.BBS): File not found\n");
    std::filesystem::remove(demo.dir / "fchron.cfg");
    run = runFchron(demo.dir.path(), {"--preview"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, "fchron: fchron.cfg not found!: cannot open FCHRON.CFG (" +
                                     demo.dir.path() + " has no FCHRON.CFG): File not found\n");
}

TEST(Preview, DemoBulletinWithoutATerminalIsPlainText) {
    DemoWithBulletin demo;
    const auto before = snapshot(demo.dir.path());
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--preview"}, {"--preview", "tribbs/bulletin/UPLOAD.BBS"}}) {
        const RunResult run = runFchron(demo.dir.path(), arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardError, "");
        EXPECT_NE(run.standardOutput.find("Last Dozen Uploads to The Pixel Palace BBS"),
                  std::string::npos)
            << run.standardOutput;
        EXPECT_EQ(run.standardOutput.find("@X"), std::string::npos);
        EXPECT_EQ(run.standardOutput.find('\x1b'), std::string::npos);
    }
    EXPECT_EQ(snapshot(demo.dir.path()), before);
}

TEST(Preview, DemoBulletinInATerminalIsInColour) {
    if (!tmuxAvailable()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    DemoWithBulletin demo;
    const TerminalScreen screen = runInTmux(demo.dir.path(), 80, 25, "--preview");
    EXPECT_EQ(screen.exitCode, 0);
    int heading = 0;
    for (int row = 1; row <= 25 && heading == 0; ++row) {
        heading = screen.text(row).find("Last Dozen Uploads to") != std::string::npos ? row : 0;
    }
    ASSERT_NE(heading, 0) << screen.raw;
    EXPECT_EQ(screen.raw.find("@X"), std::string::npos);
    // "@X0B": light cyan on black.
    const int column = static_cast<int>(screen.text(heading).find("Last")) + 1;
    EXPECT_EQ(screen.at(heading, column).foreground, 11);
}

}  // namespace
}  // namespace e2e
