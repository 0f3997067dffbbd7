// What the host reports becomes the failure of its cause: a full disk or quota is
// "Disk full" wherever it comes, a link changed under the run is looked at again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

const std::string oldBulletin = "old bulletin, kept byte for byte\r\n";

struct CreateCase {
    int error;
    bool oldOne;  // a bulletin there already
    const char* message;
};

void PrintTo(const CreateCase& c, std::ostream* os) {
    *os << strerrorname_np(c.error) << (c.oldOne ? " over an old bulletin" : "");
}

class RefusedNewBulletin : public testing::TestWithParam<CreateCase> {};

TEST_P(RefusedNewBulletin, FailsWithTheCause) {
    const CreateCase& c = GetParam();
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    if (c.oldOne) {
        writeFile(bulletin, oldBulletin);
    }
    RunOptions options;
    options.arguments = {"-q"};
    options.commitEnvironment = {{"FCHRON_TEST_FAIL_CREATE", std::to_string(c.error)}};
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find(std::string(": ") + c.message), std::string::npos)
        << run.standardError;
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"),
              c.oldOne ? std::vector<std::string>{"upload.bbs"} : std::vector<std::string>{});
    if (c.oldOne) {
        EXPECT_EQ(readFile(bulletin), oldBulletin);
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, RefusedNewBulletin,
                         testing::Values(CreateCase{ENOSPC, true, "Disk full"},
                                         CreateCase{ENOSPC, false, "Disk full"},
                                         CreateCase{EDQUOT, true, "Disk full"},
                                         CreateCase{EDQUOT, false, "Disk full"},
                                         CreateCase{EMLINK, false, "Too many files"},
                                         CreateCase{EACCES, false, "Path/File access error"}),
                         [](const auto& info) {
                             return std::string(strerrorname_np(info.param.error)) +
                                    (info.param.oldOne ? "OverOld" : "");
                         });

// Opening the caller log on a full disk (a network file system can say so) finds the
// log there: it is not missing.
TEST(CallerLogOpening, OnAFullDiskIsDiskFull) {
    DemoBbs bbs(testData("many.log"));
    RunOptions options;
    options.arguments = {"-q"};
    options.commitEnvironment = {{"FCHRON_TEST_FAIL_OPEN", "/callers.log"},
                                 {"FCHRON_TEST_FAIL_ERRNO", std::to_string(ENOSPC)}};
    const RunResult run = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find(": Disk full"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("File not found"), std::string::npos) << run.standardError;
}

// The bulletin's name is a link, and a file takes its place between the look at the
// entry and the reading of the link: the run looks again, and only a name that keeps
// changing is the access error.
TEST(BulletinLink, ChangedWhileFollowedIsLookedAtAgain) {
    DemoBbs bbs(testData("many.log"));
    const std::string target = bbs.dir / "tribbs/bulletin/real.bbs";
    writeFile(target, oldBulletin);
    ASSERT_EQ(symlink("real.bbs", (bbs.dir / "tribbs/bulletin/upload.bbs").c_str()), 0);
    RunOptions options;
    options.arguments = {"-q"};
    options.commitEnvironment = {{"FCHRON_TEST_RACED_LINK", "once"}};
    const RunResult once = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(once.exitCode, 0) << once.standardError;
    EXPECT_EQ(readFile(target), testData("many.bbs"));

    writeFile(target, oldBulletin);
    options.commitEnvironment = {{"FCHRON_TEST_RACED_LINK", "always"}};
    const RunResult always = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(always.exitCode, 1);
    EXPECT_NE(always.standardError.find(": Path/File access error"), std::string::npos)
        << always.standardError;
    EXPECT_EQ(readFile(target), oldBulletin);
}

// Between the look at the bulletin's name, which saw a regular file, and its opening,
// something else takes the name: the run never waits on it (a FIFO without a reader, a
// device) nor writes to it, and says what it found.
class SwappedIn : public testing::TestWithParam<const char*> {};

TEST_P(SwappedIn, AtTheBulletinsNameIsRefused) {
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(bulletin, oldBulletin);
    RunOptions options;
    options.arguments = {"-q"};
    options.timeLimitSeconds = 20;  // a run that waits is ended, not the test hung
    options.commitEnvironment = {{"FCHRON_TEST_SWAP_IN", GetParam()},
                                 {"FCHRON_TEST_SWAP_AT", "/upload.bbs"}};
    const RunResult run = runFchron(bbs.dir.path(), options);
    ASSERT_FALSE(run.signalled) << "the run waited on what came at the name";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find(": Path/File access error"), std::string::npos)
        << run.standardError;
    const bool device = std::string(GetParam()) == "device";
    EXPECT_NE(run.standardError.find(device ? ", a device)" : ", a FIFO)"), std::string::npos)
        << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SwappedIn, testing::Values("fifo", "fifo-read", "device"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace e2e
