// A symbolic link put at the bulletin's name after the run's last look at it, just
// before the rename: the new bulletin and the link change places in one step and the
// link is put back, so the link stays, untouched, and nothing is replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

// A run over an old bulletin at whose name a link to the caller log comes just before the
// rename.
RunResult runWithLinkAtRename(const DemoBbs& bbs, bool exchange) {
    writeFile(bbs.dir / "tribbs/bulletin/upload.bbs", "old bulletin\r\n");
    RunOptions options;
    options.arguments = {"-q"};
    options.commitEnvironment = {{"FCHRON_TEST_LINK_AT_RENAME", bbs.logPath()}};
    if (!exchange) {
        options.commitEnvironment.emplace("FCHRON_TEST_NO_EXCHANGE", "1");
    }
    return runFchron(bbs.dir.path(), options);
}

TEST(BulletinRace, LinkSwappedInJustBeforeTheRenameStaysALink) {
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    const std::string log = readFile(bbs.logPath());
    const RunResult run = runWithLinkAtRename(bbs, true);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find("Fatal Error"), std::string::npos) << run.standardError;
    ASSERT_TRUE(std::filesystem::is_symlink(bulletin));
    EXPECT_EQ(std::filesystem::read_symlink(bulletin), bbs.logPath());
    EXPECT_EQ(readFile(bbs.logPath()), log);
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"upload.bbs"});
}

// Where the file system offers no exchange, the plain rename replaces what came in that
// last moment: the link, never the file it points to.
TEST(BulletinRace, WithoutAnExchangeTheLinkItselfIsReplaced) {
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    const std::string log = readFile(bbs.logPath());
    const RunResult run = runWithLinkAtRename(bbs, false);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_FALSE(std::filesystem::is_symlink(bulletin));
    EXPECT_EQ(readFile(bulletin), testData("many.bbs"));
    EXPECT_EQ(readFile(bbs.logPath()), log);
}

}  // namespace
}  // namespace e2e
