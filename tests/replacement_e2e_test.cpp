// The bulletin replaced whole on a shared machine: what another user can do to the
// folder meanwhile, what a signal or a failing disk does at the commit, and what the
// new bulletin keeps of the old one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

// These tests replace an old bulletin under trouble, compare the bulletin's bytes, inode, mode and
// attributes, and check what is left in its folder. A test builds a demo BBS, usually plants an
// old bulletin, runs the program and then looks at the disk and the run's output. Environment
// variables passed in commitEnvironment make the commit wait, fail at a named step or do without
// unnamed files. Tests that must act in the middle of a commit use a run started in the
// background: wait for its mark, interfere, then finish it and check. Where the file system or the
// caller's rights don't allow the set-up, the test is skipped.
std::string trapped(const std::string& message) {
    return "\a" + message + "\r\n";
}

// Must differ from many.bbs, since the checks tell a kept bulletin from a rewritten one by
// comparing with one text or the other.
const std::string oldBulletin = "old bulletin, kept byte for byte\r\n";

// A run of the demo BBS over an old bulletin, held in the commit's fsync for a while;
// `mark` appears when it is there.
struct HeldRun {
    // Returns while the program is still running, so a test has to call finishFchron on `started`
    // before it checks the result.
    explicit HeldRun(std::vector<std::string> arguments = {}, bool named = false,
                     std::vector<int> ignoredSignals = {})
        : bbs(testData("many.log")) {
        // The old bulletin has to be on disk before the start, or the run would have nothing to
        // replace.
        writeFile(bulletin(), oldBulletin);
        RunOptions options;
        options.arguments = std::move(arguments);
        options.ignoredSignals = std::move(ignoredSignals);
        options.commitEnvironment = {{"FCHRON_TEST_FSYNC_MARK", mark()},
                                     {"FCHRON_TEST_FSYNC_DELAY", "1500"}};
        if (named) {
            options.commitEnvironment.emplace("FCHRON_TEST_NO_TMPFILE", "1");
        }
        started = startFchron(bbs.dir.path(), options);
    }
    std::string bulletin() const { return bbs.dir / "tribbs/bulletin/upload.bbs"; }
    // Kept outside the bulletin folder, so that it doesn't turn up when a test lists that folder.
    std::string mark() const { return bbs.dir / "in-fsync"; }
    // Whether the run reached the commit in time.
    bool waitForCommit() const {
        // At most 1000 looks with 10 ms between them, so a run that doesn't get there costs about
        // 10 seconds and then gives false instead of hanging the test.
        for (int i = 0; i < 1000 && !exists(mark()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return exists(mark());
    }
    DemoBbs bbs;
    StartedRun started;
};

TEST(BulletinRace, LinkSwappedInDuringTheCommitLeavesTheCallerLogAlone) {
    HeldRun held;
    const std::string log = readFile(held.bbs.logPath());
    ASSERT_TRUE(held.waitForCommit());
    // Another user of the folder points the bulletin's name at the caller log.
    const std::string swap = held.bbs.dir / "tribbs/bulletin/swap";
    // symlink() fails on a name that is taken, so the link is made as "swap" and renamed over the
    // bulletin. The name changes from file to link in one step, and "swap" itself is gone
    // afterwards, as the listing at the end expects.
    ASSERT_EQ(symlink(held.bbs.logPath().c_str(), swap.c_str()), 0);
    ASSERT_EQ(rename(swap.c_str(), held.bulletin().c_str()), 0);
    const RunResult run = finishFchron(held.started);
    EXPECT_TRUE(run.standardOutput.ends_with(trapped("Fatal Error")));
    EXPECT_EQ(readFile(held.bbs.logPath()), log);
    // The log's unchanged bytes show that nothing was written through the link; this shows that
    // the link itself was not replaced either.
    EXPECT_TRUE(std::filesystem::is_symlink(held.bulletin()));
    EXPECT_EQ(entriesOf(held.bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"upload.bbs"});
}

bool unnamedFilesIn(const std::string& folder) {
    // With O_TMPFILE the path names the folder, and the file made there has no name, so the probe
    // leaves nothing behind once it is closed. A file system without support makes open() fail.
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

// Filled by position: {SIGHUP, true, false, true} is a hangup with -q, an unnamed temporary file
// and the signal ignored from the start.
struct EndingCase {
    int signal;
    bool quiet;
    bool named;  // the temporary file has a name from the start: no O_TMPFILE
    // The run began with the signal ignored (under nohup): it stays ignored, and the run
    // completes.
    bool ignoredAtStart = false;
};

// GoogleTest finds this by argument type and uses it to show the case in its messages, instead of
// dumping the struct's bytes.
void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << strsignal(c.signal) << (c.quiet ? " with -q" : "") << (c.named ? ", named" : "")
        << (c.ignoredAtStart ? ", ignored at start" : "");
}

class EndedDuringCommit : public testing::TestWithParam<EndingCase> {};

// The old bulletin stays, and no temporary file is left beside it.
TEST_P(EndedDuringCommit, LeavesNoTemporaryFile) {
    HeldRun held(
        GetParam().quiet ? std::vector<std::string>{"-q"} : std::vector<std::string>{},
        GetParam().named,
        GetParam().ignoredAtStart ? std::vector<int>{GetParam().signal} : std::vector<int>{});
    // SIGKILL can't be caught, so the program gets no chance to delete a named file; an unnamed
    // one goes away with the process. The run has already been started and is waited for before
    // the skip.
    if (GetParam().signal == SIGKILL && !unnamedFilesIn(held.bbs.dir / "tribbs/bulletin")) {
        finishFchron(held.started);
        GTEST_SKIP() << "no unnamed files on this file system: a kill leaves a named one";
    }
    ASSERT_TRUE(held.waitForCommit());
    if (GetParam().named) {
        // Old bulletin and temporary file. Without this check the test could pass with no
        // temporary file to clean up.
        ASSERT_EQ(entriesOf(held.bbs.dir / "tribbs/bulletin").size(), 2u);  // it is there
    }
    kill(held.started.child, GetParam().signal);
    const RunResult run = finishFchron(held.started);
    // A signal ignored at the start must not end the run, so `signalled` is the opposite of
    // ignoredAtStart.
    EXPECT_EQ(run.signalled, !GetParam().ignoredAtStart) << run.exitCode;
    EXPECT_EQ(readFile(held.bulletin()),
              GetParam().ignoredAtStart ? testData("many.bbs") : oldBulletin);
    EXPECT_EQ(entriesOf(held.bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"upload.bbs"});
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndedDuringCommit,
    testing::Values(EndingCase{SIGTERM, false, false}, EndingCase{SIGINT, false, false},
                    EndingCase{SIGHUP, false, false}, EndingCase{SIGKILL, false, false},
                    EndingCase{SIGTERM, false, true}, EndingCase{SIGINT, false, true},
                    EndingCase{SIGHUP, false, true}, EndingCase{SIGQUIT, false, true},
                    EndingCase{SIGTERM, true, true}, EndingCase{SIGINT, true, true},
                    EndingCase{SIGHUP, true, true}, EndingCase{SIGHUP, true, false, true},
                    EndingCase{SIGHUP, false, true, true}),
    [](const auto& info) {
        // Test names may hold letters and digits only and must differ, so the text from PrintTo
        // won't do. {SIGHUP, false, true, true} becomes "HUPNamedIgnoredAtStart".
        return std::string(sigabbrev_np(info.param.signal)) + (info.param.quiet ? "Quiet" : "") +
               (info.param.named ? "Named" : "") +
               (info.param.ignoredAtStart ? "IgnoredAtStart" : "");
    });

// `step` is both the value of FCHRON_TEST_FAIL_COMMIT and the start of the test's name, so it has
// to be made of letters or digits.
struct CommitCase {
    const char* step;
    bool named;
};

void PrintTo(const CommitCase& c, std::ostream* os) {
    *os << c.step << (c.named ? ", named" : "");
}

class FailingCommit : public testing::TestWithParam<CommitCase> {};

TEST_P(FailingCommit, LeavesTheOldBulletinAndNoTemporaryFile) {
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(bulletin, oldBulletin);
    RunOptions options;
    options.commitEnvironment = {{"FCHRON_TEST_FAIL_COMMIT", GetParam().step}};
    if (GetParam().named) {
        options.commitEnvironment.emplace("FCHRON_TEST_NO_TMPFILE", "1");
    }
    const RunResult run = runFchron(bbs.dir.path(), options);
    // Without -q the failure shows on the screen and the exit code is still 0. With -q, as in
    // ThatCannotBeListedIsAnAccessError, it is 1 and the message goes to standard error.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.ends_with(trapped("Fatal Error")));
    EXPECT_EQ(readFile(bulletin), oldBulletin);
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"upload.bbs"});
}

// Three steps, with and without a named temporary file, give six cases.
INSTANTIATE_TEST_SUITE_P(Steps, FailingCommit,
                         testing::Values(CommitCase{"fsync", false}, CommitCase{"close", false},
                                         CommitCase{"rename", false}, CommitCase{"fsync", true},
                                         CommitCase{"close", true}, CommitCase{"rename", true}),
                         [](const auto& info) {
                             return std::string(info.param.step) +
                                    (info.param.named ? "Named" : "");
                         });

// The raw form of an access ACL, as the kernel keeps it in system.posix_acl_access:
// the owner rw-, user 1234 r--, the group r--, the mask r--, others ---.
std::string accessAcl() {
    // Two 16-bit fields and one of 32 bits fill 8 bytes without padding, so the array can be
    // copied out as it stands: 4 bytes of version and 5 entries of 8 make 44 bytes.
    struct Entry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    // The kernel wants the entries in this order, and a mask because a user is named. The id
    // counts for the named user alone; the others carry 0xffffffff.
    const Entry entries[] = {{0x01, 6, 0xffffffff},
                             {0x02, 4, 1234},
                             {0x04, 4, 0xffffffff},
                             {0x10, 4, 0xffffffff},
                             {0x20, 0, 0xffffffff}};
    std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
    bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return bytes;
}

// A failed getxattr gives "(none)", also when the value is longer than the 1024 bytes of the
// buffer. The value is built with its size, so zero bytes in an ACL survive.
std::string attribute(const std::string& path, const char* name) {
    char value[1024];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

TEST(BulletinKept, ExtendedAttributesAclAndModeOfTheOldBulletin) {
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(bulletin, oldBulletin);
    if (setxattr(bulletin.c_str(), "user.fchron.note", "kept", 4, 0) != 0) {
        GTEST_SKIP() << "no user attributes on this file system";
    }
    const std::string acl = accessAcl();
    const bool haveAcl =
        setxattr(bulletin.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    // Comes after the ACL, because setting an access ACL rewrites the permission bits too.
    chmod(bulletin.c_str(), 02640);  // the group bits are the ACL's mask
    struct stat before {};
    // The mode is read back rather than taken to be 02640, as chmod may drop the set-group-ID bit
    // for a caller outside the file's group.
    stat(bulletin.c_str(), &before);
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_TRUE(run.standardOutput.ends_with("Done!\r\n"));
    struct stat after {};
    stat(bulletin.c_str(), &after);
    // The old file still exists while the new one is made, so the two can't share an inode number.
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(attribute(bulletin, "user.fchron.note"), "kept");
    if (haveAcl) {
        EXPECT_EQ(attribute(bulletin, "system.posix_acl_access"),
                  attribute(bbs.dir / "tribbs/bulletin/upload.bbs", "system.posix_acl_access"));
        EXPECT_NE(attribute(bulletin, "system.posix_acl_access"), "(none)");
    }
}

TEST(BulletinKept, NewBulletinGetsWhatAnyNewFileGetsInItsFolder) {
    DemoBbs bbs(testData("few.log"));
    const std::string folder = bbs.dir / "tribbs/bulletin";
    const std::string acl = accessAcl();
    // A default ACL on a folder is inherited by files created in it, in place of the umask.
    if (setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "no ACLs on this file system";
    }
    const std::string reference = folder + "/reference";
    // An ordinary new file to compare with. The mode asked for is cut down by the inherited ACL:
    // owner 6 & 6, mask 6 & 4, others 6 & 0, which gives 0640.
    close(open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_TRUE(run.standardOutput.ends_with("Done!\r\n"));
    // There is no old bulletin here whose spelling could be kept, so the new one is looked for in
    // capitals.
    const std::string bulletin = folder + "/UPLOAD.BBS";
    struct stat made {};
    struct stat expected {};
    ASSERT_EQ(stat(bulletin.c_str(), &made), 0);
    stat(reference.c_str(), &expected);
    EXPECT_EQ(made.st_mode & 07777, expected.st_mode & 07777);
    EXPECT_EQ(attribute(bulletin, "system.posix_acl_access"),
              attribute(reference, "system.posix_acl_access"));
}

// Written where it stands, as for a folder that takes no new file: the same file, new bytes.
void expectUpdatedInPlace(const std::string& bulletin, const struct stat& before,
                          const RunResult& run) {
    EXPECT_TRUE(run.standardOutput.ends_with("Done!\r\n")) << run.standardOutput;
    struct stat after {};
    stat(bulletin.c_str(), &after);
    // A rename would have put another inode at this name.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile(bulletin), testData("many.bbs"));
}

TEST(BulletinInPlace, BindMountedBulletin) {
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    const std::string source = bbs.dir / "mounted.bbs";
    writeFile(bulletin, oldBulletin);
    writeFile(source, oldBulletin);
    // A name that is a mount point can't be renamed over, which leaves writing in place. Mounting
    // needs privileges, hence the skip.
    if (mount(source.c_str(), bulletin.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "no bind mounts here";
    }
    struct stat before {};
    stat(bulletin.c_str(), &before);
    const RunResult run = runFchron(bbs.dir.path());
    expectUpdatedInPlace(bulletin, before, run);
    // The helper uses EXPECT, not ASSERT, so a failed check still gets here and the mount is not
    // left behind.
    umount(bulletin.c_str());
    EXPECT_EQ(readFile(source), testData("many.bbs"));
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"upload.bbs"});
}

// The old bulletin, root's and writable by all, in the demo BBS shared with everyone.
std::string shareOldBulletin(const DemoBbs& bbs) {
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    writeFile(bulletin, oldBulletin);
    shareWithEveryone(bbs);
    // chmod is not subject to the umask, so other users really do get write permission.
    chmod(bulletin.c_str(), 0666);
    return bulletin;
}

// In a sticky folder a user who owns neither the file nor the folder may not rename over the file,
// but may still write to it if its mode allows.
TEST(BulletinInPlace, AnotherUsersBulletinInASharedStickyFolder) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can run the program as another user";
    }
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = shareOldBulletin(bbs);
    struct stat before {};
    stat(bulletin.c_str(), &before);
    RunOptions options;
    options.asUser = nobody;
    const RunResult run = runFchron(bbs.dir.path(), options);
    expectUpdatedInPlace(bulletin, before, run);
}

TEST(BulletinRace, ForeignLinkInASharedStickyFolderIsNotFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link away";
    }
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = bbs.dir / "tribbs/bulletin/upload.bbs";
    const std::string target = bbs.dir / "target.bbs";
    writeFile(target, oldBulletin);
    shareWithEveryone(bbs);
    ASSERT_EQ(symlink(target.c_str(), bulletin.c_str()), 0);
    // lchown changes the link's own owner; chown would follow it and give away the target.
    ASSERT_EQ(lchown(bulletin.c_str(), 1234, 1234), 0);
    // This run is root's, so the target's permissions would not have stopped a write through the
    // link.
    const RunResult run = runFchron(bbs.dir.path());
    EXPECT_TRUE(run.standardOutput.ends_with(trapped("Fatal Error")));
    EXPECT_EQ(readFile(target), oldBulletin);
}

// A folder that cannot be listed is no empty folder: the bulletin in it, spelled in
// another letter case, is not found, and no second one is made beside it.
TEST(BulletinFolder, ThatCannotBeListedIsAnAccessError) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can run the program as another user";
    }
    DemoBbs bbs(testData("many.log"));
    const std::string bulletin = shareOldBulletin(bbs);
    // Root can list a folder whatever its mode, so this has an effect only because the run is made
    // as another user.
    chmod((bbs.dir / "tribbs/bulletin").c_str(), 0333);  // may be searched, not listed
    RunOptions options;
    options.asUser = nobody;
    options.arguments = {"-q"};
    const RunResult run = runFchron(bbs.dir.path(), options);
    chmod((bbs.dir / "tribbs/bulletin").c_str(), 0755);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find("Path/File access error"), std::string::npos)
        << run.standardError;
    // A second bulletin under another spelling would show up here as an extra entry.
    EXPECT_EQ(entriesOf(bbs.dir / "tribbs/bulletin"), std::vector<std::string>{"upload.bbs"});
    EXPECT_EQ(readFile(bulletin), oldBulletin);
}

}  // namespace
}  // namespace e2e
