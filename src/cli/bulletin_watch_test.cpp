#include "cli/bulletin_watch.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace fchron {
namespace {

// A watch whose files change when the test says: each wait takes the next wake
// planned (Quiet once none is left), after applying the change planned with it.
class FakeChangeWatch : public ChangeWatch {
  public:
    struct Step {
        WatchWake wake;
        std::vector<std::string> changed;  // host paths written just before the wake
    };

    void takeEndings() override {}
    void follow(const std::vector<WatchedFile>& files) override { followed.push_back(files); }
    std::vector<PolledFolder> polledFolders() const override { return {}; }
    WatchWake wait(int milliseconds) override {
        waits.push_back(milliseconds);
        if (steps.empty()) {
            ended_ = milliseconds < 0;  // nothing more would ever come: the test is over
            return ended_ ? WatchWake::Ended : WatchWake::Quiet;
        }
        const Step step = steps.front();
        steps.pop_front();
        for (const std::string& path : step.changed) {
            write(path);
        }
        ended_ = step.wake == WatchWake::Ended;
        return step.wake;
    }
    bool ended() const override { return ended_; }
    FileStamp stampOf(const WatchedFile& file) override {
        const auto found = generation.find(file.hostPath);
        if (found == generation.end()) {
            return {};
        }
        FileStamp stamp;
        stamp.exists = true;
        stamp.modified = found->second;
        return stamp;
    }

    // Each write is modified at the next tick of the watch's clock.
    void write(const std::string& path) { generation[path] = ++clock_; }
    std::int64_t stampClock() const override { return clock_; }

    std::deque<Step> steps;
    std::map<std::string, std::int64_t> generation;
    std::vector<std::vector<WatchedFile>> followed;
    std::vector<int> waits;

  private:
    bool ended_ = false;
    std::int64_t clock_ = 0;
};

// Resolved names stand for host paths of the same spelling.
struct WatchHarness {
    WatchHarness() {
        watch.write("FCHRON.CFG");
        watch.write("CALLERS.LOG");
    }

    int watchRuns(int mostRuns = -1) {
        WatchServices services{watch,
                               [this] {
                                   ++runs;
                                   if (duringRun) {
                                       duringRun();
                                   }
                                   return WatchedRun{read, written};
                               },
                               [](const std::string& name) {
                                   return WatchedFile{name, {}};
                               },
                               [this](const std::vector<std::string>&) { ++waitsShown; }};
        return watchBulletin(services, mostRuns);
    }

    FakeChangeWatch watch;
    std::vector<std::string> read{"FCHRON.CFG", "CALLERS.LOG"};
    std::vector<std::string> written{"UPLOAD.BBS"};
    std::function<void()> duringRun;
    int runs = 0;
    int waitsShown = 0;
};

TEST(BulletinWatch, AChangeGivesARunOnceTheFilesAreQuiet) {
    WatchHarness harness;
    harness.watch.steps = {{WatchWake::Change, {"CALLERS.LOG"}}};
    EXPECT_EQ(harness.watchRuns(), 0);
    EXPECT_EQ(harness.runs, 2);
    EXPECT_EQ(harness.waitsShown, 2);
    // The wait for a change, the quiet period, the wait for the next.
    EXPECT_EQ(harness.watch.waits, (std::vector<int>{-1, watchQuietMilliseconds, -1}));
}

TEST(BulletinWatch, ANoticeWithNoFileChangedGivesNoRunButANewLookUp) {
    WatchHarness harness;
    harness.watch.steps = {{WatchWake::Change, {"UNRELATED"}}};
    harness.watchRuns();
    EXPECT_EQ(harness.runs, 1);
    EXPECT_EQ(harness.watch.followed.size(), 2u);  // looked up again after the notice
    EXPECT_EQ(harness.watch.followed.back(),
              (std::vector<WatchedFile>{{"FCHRON.CFG", {}}, {"CALLERS.LOG", {}}}));
}

TEST(BulletinWatch, ABurstGivesOneRun) {
    WatchHarness harness;
    harness.watch.steps = {{WatchWake::Change, {"CALLERS.LOG"}},
                           {WatchWake::Change, {"CALLERS.LOG"}},
                           {WatchWake::Quiet, {"CALLERS.LOG"}},  // written as the period ended
                           {WatchWake::Change, {"CALLERS.LOG"}}};
    harness.watchRuns();
    EXPECT_EQ(harness.runs, 2);
}

TEST(BulletinWatch, WritesThatNeverStopStillGetARun) {
    WatchHarness harness;
    harness.watch.steps.push_back({WatchWake::Change, {"CALLERS.LOG"}});
    for (int i = 0; i < 3 * mostQuietPeriods; ++i) {
        harness.watch.steps.push_back({WatchWake::Change, {"CALLERS.LOG"}});
    }
    harness.watchRuns(2);
    EXPECT_EQ(harness.runs, 2);
}

// A file the run both reads and writes (a history of its own) changes by the run
// itself, and that is no reason for another.
TEST(BulletinWatch, AFileTheRunWritesIsNoChangeOfItsOwn) {
    WatchHarness harness;
    harness.read.push_back("HISTORY.JSL");
    harness.written.push_back("HISTORY.JSL");
    harness.duringRun = [&] { harness.watch.write("HISTORY.JSL"); };
    harness.watch.steps = {{WatchWake::Change, {"HISTORY.JSL"}}};
    harness.watchRuns();
    // The second run is the one a change by another brought; its own write after it
    // brought none.
    EXPECT_EQ(harness.runs, 2);
}

// The log written while a run read it: the next run follows without a notice.
TEST(BulletinWatch, AChangeDuringARunGivesTheNextRun) {
    WatchHarness harness;
    harness.duringRun = [&] {
        if (harness.runs == 2) {
            harness.watch.write("CALLERS.LOG");
        }
    };
    harness.watch.steps = {{WatchWake::Change, {"CALLERS.LOG"}}};
    harness.watchRuns();
    EXPECT_EQ(harness.runs, 3);
}

TEST(BulletinWatch, AChangeDuringTheFirstRunGivesTheNextRun) {
    WatchHarness harness;
    harness.duringRun = [&] {
        if (harness.runs == 1) {
            harness.watch.write("CALLERS.LOG");  // after the run has read it
        }
    };
    harness.watchRuns();
    EXPECT_EQ(harness.runs, 2);
}

TEST(BulletinWatch, AMissingFileMadeGivesARun) {
    WatchHarness harness;
    harness.read = {"FCHRON.CFG", "NEW.LOG"};
    harness.watch.steps = {{WatchWake::Change, {"NEW.LOG"}}};
    harness.watchRuns();
    EXPECT_EQ(harness.runs, 2);
}

TEST(BulletinWatch, AnEndingEndsItWithZeroAndNoMoreRuns) {
    for (const std::size_t endingAt : {0u, 1u}) {
        WatchHarness harness;
        harness.watch.steps = {{WatchWake::Change, {"CALLERS.LOG"}}};
        harness.watch.steps.insert(harness.watch.steps.begin() + endingAt, {WatchWake::Ended, {}});
        EXPECT_EQ(harness.watchRuns(), 0);
        EXPECT_EQ(harness.runs, 1) << "ended at wait " << endingAt;
    }
}

}  // namespace
}  // namespace fchron
