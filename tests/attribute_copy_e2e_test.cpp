// The new bulletin is never open to more than the old one: a mode or an attribute that
// cannot be copied onto it stops the replacement, or, where this run may not set it at
// all, has the old bulletin written where it stands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

const std::string oldBulletin = "old bulletin, kept byte for byte\r\n";

struct CopyCase {
    const char* step;   // what fails
    int error;          // and how
    bool inPlace;       // the old file written where it stands
    const char* cause;  // the -q line names it
};

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.step << " " << strerrorname_np(c.error);
}

class FailingCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(FailingCopy, NeverWidensTheBulletinsAccess) {
    const CopyCase& c = GetParam();
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(bulletin, oldBulletin);
    ASSERT_EQ(chmod(bulletin.c_str(), 0600), 0);
    if (std::string(c.step) == "fsetxattr" &&
        setxattr(bulletin.c_str(), "user.fchron.note", "kept", 4, 0) != 0) {
        GTEST_SKIP() << "no user attributes on this file system";
    }
    struct stat before {};
    ASSERT_EQ(stat(bulletin.c_str(), &before), 0);
    RunOptions options;
    options.arguments = {"-q"};
    options.commitEnvironment = {{"FCHRON_TEST_FAIL_COPY", c.step},
                                 {"FCHRON_TEST_FAIL_ERRNO", std::to_string(c.error)}};
    const RunResult run = runFchron(bbs.dir.path(), options);
    struct stat after {};
    ASSERT_EQ(stat(bulletin.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"upload.bbs"});
    if (c.inPlace) {
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(readFile(bulletin), testData("many.bbs"));
    } else {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(readFile(bulletin), oldBulletin);
        EXPECT_NE(run.standardError.find(c.cause), std::string::npos) << run.standardError;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailingCopy,
    testing::Values(CopyCase{"fchmod", EIO, false, "Device I/O error"},
                    CopyCase{"fsetxattr", EIO, false, "Device I/O error"},
                    // ext4 puts an ACL in a block of its own, which a full disk refuses.
                    CopyCase{"fsetxattr", ENOSPC, false, "Disk full"},
                    CopyCase{"fsetxattr", EDQUOT, false, "Disk full"},
                    // An attribute this run may never set: the old file keeps it.
                    CopyCase{"fsetxattr", EPERM, true, ""},
                    CopyCase{"fsetxattr", ENOTSUP, true, ""}),
    [](const auto& info) {
        return std::string(info.param.step) + strerrorname_np(info.param.error);
    });

}  // namespace
}  // namespace e2e
