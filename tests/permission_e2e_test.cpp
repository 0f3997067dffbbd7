// Refused permissions on real files: the messages of --quiet and --check name the file
// or folder refused, its owner and mode and who the run is, never a missing name. Run
// by root, the program runs as nobody, whom the modes refuse as they refuse the owner.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <functional>

#include "e2e_support.h"

namespace e2e {
namespace {

// Who the runs are: nobody under root, else the test's own user.
long runUser() {
    return geteuid() == 0 ? static_cast<long>(nobody) : -1;
}

std::string runsAs() {
    return "uid " + std::to_string(geteuid() == 0 ? nobody : geteuid());
}

// "owner NAME, mode M" of an entry the test made: it is the test's user's.
std::string ownership(mode_t mode) {
    const passwd* user = getpwuid(geteuid());
    char octal[8];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode));
    return "owner " + std::string(user ? user->pw_name : "uid " + std::to_string(geteuid())) +
           ", mode " + octal;
}

RunResult runAsUser(const DemoBbs& bbs, std::vector<std::string> arguments) {
    RunOptions options;
    options.arguments = std::move(arguments);
    options.asUser = runUser();
    return runFchron(bbs.dir.path(), options);
}

struct Refusal {
    const char* what;
    const char* entry;  // relative to the BBS folder
    mode_t mode;
    // The quiet line after "fchron: ", with @ for the BBS folder.
    const char* quiet;
    // What the check says of it, with @ for the BBS folder.
    const char* checked;
};

std::string filledIn(std::string text, const DemoBbs& bbs, mode_t mode) {
    const std::pair<char, std::string> fills[] = {
        {'@', bbs.dir.path()}, {'%', ownership(mode)}, {'#', runsAs()}};
    for (const auto& [mark, value] : fills) {
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
            text.replace(at, 1, value);
        }
    }
    return text;
}

class Permission : public testing::TestWithParam<Refusal> {};

TEST_P(Permission, TheRefusalIsNamedWithOwnerModeAndUser) {
    const Refusal& c = GetParam();
    DemoBbs bbs("Mike Jones logged on at 19:42:10\r\n    Uploaded file: A.ZIP \r\n");
    writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", "old\r\n");
    shareWithEveryone(bbs);
    chmod((bbs.dir / "tribbs/bulletin").c_str(), 0777);
    chmod((bbs.dir / "tribbs/bulletin/upload.bbs").c_str(), 0666);
    ASSERT_EQ(chmod((bbs.dir / c.entry).c_str(), c.mode), 0);

    const RunResult quiet = runAsUser(bbs, {"-q"});
    const RunResult checked = runAsUser(bbs, {"--check"});
    chmod((bbs.dir / c.entry).c_str(), 0755);  // so that the folder can be removed
    EXPECT_EQ(quiet.exitCode, 1);
    EXPECT_EQ(quiet.standardError, "fchron: " + filledIn(c.quiet, bbs, c.mode) + "\n");
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_NE(checked.standardOutput.find(filledIn(c.checked, bbs, c.mode)), std::string::npos)
        << checked.standardOutput;
    EXPECT_EQ(checked.standardOutput.find(" has no "), std::string::npos) << checked.standardOutput;
    EXPECT_EQ(readFile(bbs.dir / "tribbs/bulletin/upload.bbs"), "old\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    E2e, Permission,
    testing::Values(
        Refusal{"CallerLogFolder", "tribbs/mwork", 0,
                "Fatal Error: cannot open TRIBBS\\MWORK\\CALLERS.LOG (permission denied: "
                "@/tribbs/mwork (%) cannot be read by #): Path/File access error",
                "  permission denied: @/tribbs/mwork (%) cannot be read by #\n"},
        Refusal{"CallerLog", "tribbs/mwork/callers.log", 0,
                "Fatal Error: cannot open TRIBBS\\MWORK\\CALLERS.LOG (permission denied: "
                "@/tribbs/mwork/callers.log (%) cannot be read by #): Path/File access error",
                "  a run stops here: cannot open TRIBBS\\MWORK\\CALLERS.LOG (permission denied: "
                "@/tribbs/mwork/callers.log (%) cannot be read by #): Path/File access error\n"},
        Refusal{"Config", "fchron.cfg", 0,
                "fchron.cfg not found!: cannot open FCHRON.CFG (permission denied: "
                "@/fchron.cfg (%) cannot be read by #): Path/File access error",
                "  a run stops here: cannot open FCHRON.CFG (permission denied: @/fchron.cfg (%) "
                "cannot be read by #): Path/File access error\n"},
        Refusal{"BulletinFolder", "tribbs/bulletin", 0311,
                "Fatal Error: cannot write TRIBBS\\BULLETIN\\UPLOAD.BBS (permission denied: "
                "@/tribbs/bulletin (%) cannot be read by #): Path/File access error",
                "  permission denied: @/tribbs/bulletin (%) cannot be read by #\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// A bulletin folder that takes no new file: a new bulletin is refused with the folder's
// owner and mode; an existing one that may not be written, with its own.
TEST(Permission, BulletinThatCannotBeWritten) {
    DemoBbs bbs("Mike Jones logged on at 19:42:10\r\n    Uploaded file: A.ZIP \r\n");
    shareWithEveryone(bbs);
    const std::string folder = bbs.dir / "tribbs/bulletin";
    chmod(folder.c_str(), 0555);
    RunResult run = runAsUser(bbs, {"-q"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.standardError,
        "fchron: Fatal Error: cannot write TRIBBS\\BULLETIN\\UPLOAD.BBS (permission denied: " +
            folder + " (" + ownership(0555) + ") cannot be written by " + runsAs() +
            "): Path/File access error\n");
    EXPECT_TRUE(entriesOf(folder).empty());

    chmod(folder.c_str(), 0755);
    writeFile(folder + "/upload.bbs", "old\r\n");
    chmod((folder + "/upload.bbs").c_str(), 0444);
    chmod(folder.c_str(), 0555);
    run = runAsUser(bbs, {"--check"});
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardOutput.find("  it may not be written: permission denied: " + folder +
                                      "/upload.bbs (" + ownership(0444) +
                                      ") cannot be written by " + runsAs() + "\n"),
              std::string::npos)
        << run.standardOutput;
}

}  // namespace
}  // namespace e2e
