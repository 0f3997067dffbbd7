/*
 * Runs the watch against real files in a temporary folder and real signals in child processes.
 * Most tests follow a file, change something on the disk and then wait; the notice is queued by
 * the time the wait begins, so no second thread is needed. Long waits stand where a change must
 * come and return as soon as it does, short ones where none may come. The signal tests fork, since
 * the handlers stay with the process.
 */
#include "platform/posix/change_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fchron {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own with mwork/callers.log in it, removed with all it holds at
// the end.
class PosixChangeWatchTest : public testing::Test {
  protected:
    PosixChangeWatchTest() {
        // A writable array, because mkdtemp puts the made name in place of the X's.
        char pattern[] = "/tmp/fchron-watch-XXXXXX";
        folder = ::mkdtemp(pattern);
        fs::create_directories(folder + "/mwork");
        write("mwork/callers.log", "one\r\n");
    }
    ~PosixChangeWatchTest() override { fs::remove_all(folder); }

    // The stream is a temporary: the file is closed, and its events queued, before write returns.
    void write(const std::string& name, const std::string& bytes, bool append = false) {
        std::ofstream(folder + "/" + name, append ? std::ios::app : std::ios::trunc) << bytes;
    }
    WatchedFile log() const { return {folder + "/mwork/callers.log", {}}; }

    std::string folder;
};

// Short waits, long enough for a notice already queued: a Quiet answer only says that
// none had come.
constexpr int briefly = 200;

TEST_F(PosixChangeWatchTest, AWriteToTheFileWakesTheWait) {
    PosixChangeWatch watch;
    watch.follow({log()});
    EXPECT_TRUE(watch.polledFolders().empty());
    const FileStamp before = watch.stampOf(log());
    write("mwork/callers.log", "two\r\n", true);
    EXPECT_EQ(watch.wait(5000), WatchWake::Change);
    // The file grew from 5 bytes to 10, so the stamps differ by size even where the file system's
    // times are too coarse to.
    EXPECT_NE(watch.stampOf(log()), before);
}

TEST_F(PosixChangeWatchTest, AFileBesideItIsNoChange) {
    PosixChangeWatch watch;
    watch.follow({log()});
    // One file in the log's own folder and one in the folder above: both folders are watched, but
    // neither name is.
    write("mwork/other.log", "x");
    write("unrelated", "x");
    EXPECT_EQ(watch.wait(briefly), WatchWake::Quiet);
}

TEST_F(PosixChangeWatchTest, AFileReplacedByRenameOrMadeAgainIsAChange) {
    PosixChangeWatch watch;
    watch.follow({log()});
    write("new.log", "new\r\n");
    fs::rename(folder + "/new.log", folder + "/mwork/callers.log");
    EXPECT_EQ(watch.wait(5000), WatchWake::Change);

    // Following again starts a new instance, so events left over from the rename cannot pass for
    // the removal.
    watch.follow({log()});
    fs::remove(folder + "/mwork/callers.log");
    EXPECT_EQ(watch.wait(5000), WatchWake::Change);
    watch.follow({{folder + "/mwork", "CALLERS.LOG"}});
    // The missing part alone makes the stamp say that no file is there.
    EXPECT_FALSE(watch.stampOf({folder + "/mwork", "CALLERS.LOG"}).exists);
    write("mwork/CALLERS.LOG", "again\r\n");
    EXPECT_EQ(watch.wait(5000), WatchWake::Change);
}

TEST_F(PosixChangeWatchTest, AFolderAboveRenamedOrMadeIsAChange) {
    PosixChangeWatch watch;
    watch.follow({log()});
    fs::rename(folder + "/mwork", folder + "/moved");
    EXPECT_EQ(watch.wait(5000), WatchWake::Change);

    // Missing from the folder on: the folder's making is seen from the one above.
    watch.follow({{folder, "MWORK"}});
    // Made as "MWork" while "MWORK" is awaited: names are matched without regard to case.
    fs::create_directories(folder + "/MWork");
    EXPECT_EQ(watch.wait(5000), WatchWake::Change);
}

TEST_F(PosixChangeWatchTest, APolledFolderIsToldAndSendsNoNotice) {
    PosixChangeWatch watch(PosixChangeWatch::Way::Polled);
    watch.follow({log()});
    ASSERT_EQ(watch.polledFolders().size(), 1u);
    EXPECT_EQ(watch.polledFolders()[0].hostPath, folder + "/mwork");
    EXPECT_EQ(watch.polledFolders()[0].reason, "no notifications");
    const FileStamp before = watch.stampOf(log());
    write("mwork/callers.log", "longer now\r\n", true);
    // The wait runs its 200 ms out although the file was written: no inotify instance is open.
    EXPECT_EQ(watch.wait(briefly), WatchWake::Quiet);
    EXPECT_NE(watch.stampOf(log()), before);  // the stamps tell it
}

// The count includes the descriptor that listing the folder opens itself; it is there in both
// counts and cancels out.
int openDescriptors() {
    return static_cast<int>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

TEST_F(PosixChangeWatchTest, DescriptorsStayFlatOverAThousandFollows) {
    if (!fs::exists("/proc/self/fd")) {
        GTEST_SKIP() << "no /proc/self/fd on this host";
    }
    PosixChangeWatch watch;
    watch.follow({log()});
    // Counted after the first follow, when the one inotify instance is already open; each later
    // follow must close it before opening the next.
    const int first = openDescriptors();
    for (int i = 0; i < 1000; ++i) {
        watch.follow({log(), {folder + "/fchron.cfg", {}}});
        write("mwork/callers.log", "x", true);
        ASSERT_EQ(watch.wait(5000), WatchWake::Change);
    }
    EXPECT_EQ(openDescriptors(), first);
}

// In a child of its own: the endings stay taken for the rest of the process.
int childStatus(void (*body)()) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The bodies end the child themselves; 99 tells that one returned instead.
        body();
        ::_exit(99);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gives 128 and its number, as a shell does: 143 for SIGTERM, which
    // is 15.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(PosixChangeWatchEnding, ASignalWhileWaitingEndsTheWait) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Static, because a lambda with captures cannot become the plain function pointer
        // childStatus takes; the forked child gets its copy of the value.
        static int sent;
        sent = signal;
        EXPECT_EQ(childStatus([] {
                      PosixChangeWatch watch;
                      watch.takeEndings();
                      std::thread sender([] {
                          std::this_thread::sleep_for(std::chrono::milliseconds(100));
                          ::kill(::getpid(), sent);
                      });
                      // No time limit and nothing followed, so only the signal can end this wait.
                      // The child's 42 differs from the 0 of a signal that comes outside a wait.
                      const WatchWake wake = watch.wait(-1);
                      sender.join();
                      ::_exit(wake == WatchWake::Ended && watch.ended() ? 42 : 1);
                  }),
                  42)
            << strsignal(signal);
    }
}

// Out of a wait (in a run) the process ends at once, with status 0.
TEST(PosixChangeWatchEnding, ASignalOutsideAWaitEndsTheProcessWithZero) {
    // Zero can only come from the handler: a signal not taken would give 143, one without effect
    // 99.
    EXPECT_EQ(childStatus([] {
                  PosixChangeWatch watch;
                  watch.takeEndings();
                  ::raise(SIGTERM);
              }),
              0);
}

}  // namespace
}  // namespace fchron
