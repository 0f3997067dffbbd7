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
        EXPECT_TRUE(run.standardOutput.starts_with("fchron (Filechronicle) 1.1\nCopyright (C) "))
            << run.standardOutput;
        EXPECT_TRUE(run.standardOutput.ends_with("\n\nWritten by the Filechronicle developers\n"))
            << run.standardOutput;
        EXPECT_EQ(run.standardError, "");
    }
    EXPECT_EQ(snapshot(bbs.dir.path()), before);
}

// The version --version gives is the one the banner and the bulletin show.
TEST(CommandLine, VersionIsTheBannersAndTheBulletins) {
    DemoBbs bbs(testData("few.log"));
    const std::string version = runFchron(bbs.dir.path(), {"-V"}).standardOutput;
    const std::string name = "fchron (Filechronicle) ";
    ASSERT_TRUE(version.starts_with(name)) << version;
    const std::string number = version.substr(name.size(), version.find('\n') - name.size());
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

// The colour of the demo bulletin's heading on the screen, or -2 where it is not shown.
int headingColour(const TerminalScreen& screen) {
    for (int row = 1; row <= static_cast<int>(screen.rows.size()); ++row) {
        const std::size_t column = screen.text(row).find("Last Dozen Uploads to");
        if (column != std::string::npos) {
            return screen.at(row, static_cast<int>(column) + 1).foreground;
        }
    }
    return -2;
}

TEST(Preview, DemoBulletinInATerminalIsInColour) {
    if (!tmuxAvailable()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    DemoWithBulletin demo;
    // NO_COLOR, where the tests' own environment has it, would ask for no colours.
    TmuxSession session(demo.dir.path(), "env -u NO_COLOR", 80, 25, "--preview");
    ASSERT_TRUE(session.waitForExit(10000));
    const TerminalScreen screen = session.screen();
    EXPECT_EQ(screen.exitCode, 0);
    EXPECT_EQ(screen.raw.find("@X"), std::string::npos);
    // "@X0B": light cyan on black.
    EXPECT_EQ(headingColour(screen), 11) << screen.raw;
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A BBS in site/bbs of a scratch folder, its fchron.cfg naming its files relative to
// itself and the bulletin one folder up: every run starts in site/elsewhere, which
// holds an fchron.cfg of its own that must never be read.
struct BbsElsewhere {
    BbsElsewhere() {
        makeDirectories(bbs() + "/tribbs/mwork");
        makeDirectories(elsewhere());
        writeFile(bbs() + "/tribbs/mwork/callers.log", testData("few.log"));
        writeFile(bbs() + "/fchron.cfg", "Test BBS\r\ntribbs\r\n..\\upload.bbs\r\n");
        writeFile(elsewhere() + "/fchron.cfg", "Wrong BBS\r\nnowhere\r\nwrong.bbs\r\n");
    }
    std::string bbs() const { return root / "site/bbs"; }
    std::string elsewhere() const { return root / "site/elsewhere"; }
    std::string bulletin() const { return root / "site/UPLOAD.BBS"; }
    TempDir root;
};

TEST(Directory, TheRunIsTheOneStartedThere) {
    BbsElsewhere site;
    const RunResult run = runFchron(site.elsewhere(), {"-C", site.bbs()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_TRUE(run.standardOutput.starts_with(streamBanner())) << run.standardOutput;
    EXPECT_TRUE(run.standardOutput.ends_with("Done!\r\n")) << run.standardOutput;
    const std::string bulletin = readFile(site.bulletin());
    EXPECT_NE(bulletin.find("Test BBS"), std::string::npos);
    EXPECT_NE(bulletin.find("SPACEWAR.ARJ"), std::string::npos);
    EXPECT_EQ(entriesOf(site.elsewhere()), std::vector<std::string>{"fchron.cfg"});

    // --preview FILE, and the bulletin fchron.cfg names, are found from there too.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-C", "..", "--preview", "UPLOAD.BBS"},
          {"-C", "../bbs", "--preview"}}) {
        const RunResult preview = runFchron(site.elsewhere(), arguments);
        EXPECT_EQ(preview.exitCode, 0) << preview.standardError;
        EXPECT_NE(preview.standardOutput.find("Last Dozen Uploads to Test BBS"), std::string::npos)
            << preview.standardOutput;
    }

    // The same bytes as a run started in the folder itself.
    std::filesystem::remove(site.bulletin());
    EXPECT_EQ(runFchron(site.bbs()).standardOutput, run.standardOutput);
}

// Several -C go one from the other, as with make and git; --drive folders and the
// names of fchron.cfg start from the last.
TEST(Directory, RelativeFoldersStartAtTheOneBefore) {
    BbsElsewhere site;
    writeFile(site.bbs() + "/fchron.cfg", "Test BBS\r\nC:\\TRIBBS\r\nC:\\UPLOAD.BBS\r\n");
    // Wherever --drive stands, the folders are entered first.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-q", "-C", "..", "-C", "bbs", "--drive", "C=."},
          {"-q", "--drive", "C=.", "-C", "../bbs"}}) {
        const RunResult quiet = runFchron(site.elsewhere(), arguments);
        EXPECT_EQ(quiet.exitCode, 0);
        EXPECT_EQ(quiet.standardOutput, "");
        EXPECT_EQ(quiet.standardError, "");
        EXPECT_NE(readFile(site.bbs() + "/UPLOAD.BBS").find("SPACEWAR.ARJ"), std::string::npos);
        std::filesystem::remove(site.bbs() + "/UPLOAD.BBS");
    }
}

TEST(Directory, CheckLooksThereAndNamesItsHostPaths) {
    BbsElsewhere site;
    const auto before = snapshot(site.root.path());
    const RunResult check = runFchron(site.elsewhere(), {"--check", "--directory=../bbs"});
    EXPECT_EQ(check.exitCode, 0) << check.standardOutput;
    EXPECT_NE(check.standardOutput.find("  host file: " + site.bbs() + "/fchron.cfg, "),
              std::string::npos)
        << check.standardOutput;
    EXPECT_NE(
        check.standardOutput.find("  a file to be created: " + site.bbs() + "/../UPLOAD.BBS\n"),
        std::string::npos)
        << check.standardOutput;
    const RunResult quiet = runFchron(site.elsewhere(), {"--check", "-qC", site.bbs()});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.standardOutput + quiet.standardError, "");

    EXPECT_EQ(snapshot(site.root.path()), before);

    // A failure's host paths are those of the folder changed to.
    std::filesystem::remove(site.bbs() + "/tribbs/mwork/callers.log");
    const auto withoutLog = snapshot(site.root.path());
    const RunResult failed = runFchron(site.elsewhere(), {"-C", site.bbs(), "--check", "-q"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.standardError,
              "fchron: Fatal Error: cannot open TRIBBS\\MWORK\\CALLERS.LOG (" + site.bbs() +
                  "/tribbs/mwork has no CALLERS.LOG): File not found\n");
    EXPECT_EQ(snapshot(site.root.path()), withoutLog);
}

// A folder that cannot be entered is a usage error, as a --drive folder that is none:
// nothing is read or written, whatever else was asked for.
TEST(Directory, AFolderThatCannotBeEnteredIsAUsageError) {
    BbsElsewhere site;
    const auto before = snapshot(site.root.path());
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::string missing = "cannot change to 'nowhere': No such file or directory";
    const Case cases[] = {
        {{"-C", "nowhere"}, missing},
        {{"-q", "-C", "nowhere"}, missing},
        {{"--check", "-C", "nowhere"}, missing},
        {{"--check", "--quiet", "--directory=nowhere"}, missing},
        {{"--preview", "-C", "nowhere"}, missing},
        {{"-C", "..", "-C", "nowhere"}, missing},
        {{"-C", "fchron.cfg"}, "cannot change to 'fchron.cfg': Not a directory"},
        {{"-C", "", "--check"}, "cannot change to '': No such file or directory"},
        {{"-C", "no\x1b[2Jwhere"}, "cannot change to 'no^[[2Jwhere': No such file or directory"},
    };
    for (const Case& c : cases) {
        const RunResult run = runFchron(site.elsewhere(), c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.error;
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(run.standardError, "fchron: " + c.error + ". Try 'fchron --help'.\n");
    }
    // --help wins, as over every other wrong argument.
    const RunResult help = runFchron(site.elsewhere(), {"-C", "nowhere", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.starts_with("Usage: fchron"));
    EXPECT_EQ(snapshot(site.root.path()), before);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Every option that writes to standard output says so when the host refuses it, as
// GNU programs do at their end, and exits with 1. The plain run is the DOS
// program's: it writes on regardless and ends with 0.
TEST(WriteError, EachOptionThatWritesSaysSoAndEndsWithOne) {
    DemoWithBulletin demo;
    struct Output {
        const char* name;
        bool full;  // /dev/full, or else no standard output at all
        const char* cause;
    };
    const Output outputs[] = {{"/dev/full", true, "No space left on device"},
                              {"closed", false, "Bad file descriptor"}};
    const std::vector<std::string> writers[] = {
        {"--help"}, {"--version"}, {"--check"}, {"--preview"}, {"--preview", "--color"}};
    for (const Output& output : outputs) {
        RunOptions options;
        options.standardOutputFile = output.full ? "/dev/full" : "";
        options.closedStandardOutput = !output.full;
        for (const std::vector<std::string>& arguments : writers) {
            options.arguments = arguments;
            const RunResult run = runFchron(demo.dir.path(), options);
            EXPECT_EQ(run.exitCode, 1) << arguments.front() << " to " << output.name;
            EXPECT_EQ(run.standardError, "fchron: write error: " + std::string(output.cause) + "\n")
                << arguments.front() << " to " << output.name;
        }
        // Nothing to write, nothing refused.
        options.arguments = {"--check", "--quiet"};
        const RunResult quiet = runFchron(demo.dir.path(), options);
        EXPECT_EQ(quiet.exitCode, 0) << output.name;
        EXPECT_EQ(quiet.standardError, "") << output.name;
        options.arguments = {};
        const RunResult plain = runFchron(demo.dir.path(), options);
        EXPECT_EQ(plain.exitCode, 0) << output.name;
        EXPECT_EQ(plain.standardError, "") << output.name;
    }
    EXPECT_EQ(readFile(demo.dir / "tribbs/bulletin/UPLOAD.BBS"), demo.bulletin);
}

// A --check that would fail still ends with 1 when its report cannot be written, and
// says why it could not.
TEST(WriteError, AFailingCheckSaysTheWriteError) {
    DemoWithBulletin demo;
    std::filesystem::remove(demo.dir / "fchron.cfg");
    RunOptions options;
    options.arguments = {"--check"};
    options.standardOutputFile = "/dev/full";
    const RunResult run = runFchron(demo.dir.path(), options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, "fchron: write error: No space left on device\n");
}

bool coloured(const std::string& output) {
    return output.find("\x1b[") != std::string::npos;
}

// Without a terminal the preview is plain unless --color asks for colours; NO_COLOR
// only takes the colours of auto away.
TEST(PreviewColour, WhenAndNoColorWithoutATerminal) {
    DemoWithBulletin demo;
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> noColour;
        bool colour;
    };
    const Case cases[] = {
        {{"--preview"}, std::nullopt, false},
        {{"--preview", "--color=auto"}, std::nullopt, false},
        {{"--preview", "--color"}, std::nullopt, true},
        {{"--preview", "--color=always"}, std::nullopt, true},
        {{"--preview", "--color=always"}, "1", true},
        {{"--preview", "--color=never"}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.arguments = c.arguments;
        options.environment["NO_COLOR"] = c.noColour;
        const RunResult run = runFchron(demo.dir.path(), options);
        EXPECT_EQ(run.exitCode, 0) << c.arguments.back();
        EXPECT_EQ(coloured(run.standardOutput), c.colour) << c.arguments.back();
        EXPECT_NE(run.standardOutput.find("Last Dozen Uploads to The Pixel Palace BBS"),
                  std::string::npos);
    }
    const RunResult bad = runFchron(demo.dir.path(), {"--preview", "--color=sometimes"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.standardOutput, "");
    EXPECT_EQ(bad.standardError,
              "fchron: bad value 'sometimes' for --color: give always, never or auto. Try "
              "'fchron --help'.\n");
}

// On a terminal, auto gives colours unless NO_COLOR is set and not empty, or the
// terminal is one that shows none (TERM dumb or unset); never gives none anywhere.
TEST(PreviewColour, WhenAndNoColorOnATerminal) {
    if (!tmuxAvailable()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    DemoWithBulletin demo;
    struct Case {
        std::string environment;
        std::string arguments;
        bool colour;
    };
    const Case cases[] = {
        {"env -u NO_COLOR", "--preview", true},
        {"NO_COLOR=", "--preview --color=auto", true},
        {"NO_COLOR=1", "--preview", false},
        {"NO_COLOR=1", "--preview --color", true},
        {"env -u NO_COLOR", "--preview --color=never", false},
        {"NO_COLOR= TERM=dumb", "--preview", false},
        {"NO_COLOR= env -u TERM", "--preview", false},
        {"TERM=dumb", "--preview --color=always", true},
    };
    for (const Case& c : cases) {
        TmuxSession session(demo.dir.path(), c.environment, 80, 25, c.arguments);
        ASSERT_TRUE(session.waitForExit(10000)) << c.environment << " " << c.arguments;
        const TerminalScreen screen = session.screen();
        EXPECT_EQ(screen.exitCode, 0);
        // "@X0B": light cyan on black; without colours, the terminal's own.
        EXPECT_EQ(headingColour(screen), c.colour ? 11 : -1)
            << c.environment << " " << c.arguments << "\n"
            << screen.raw;
    }
}

}  // namespace
}  // namespace e2e
