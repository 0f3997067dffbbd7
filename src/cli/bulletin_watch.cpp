#include "cli/bulletin_watch.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

namespace fchron {

namespace {

using Stamps = std::map<std::string, FileStamp>;

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class Watcher {
  public:
    explicit Watcher(WatchServices& services) : services_(services) {}

    int watch(int mostRuns) {
        for (int runs = 0; !services_.watch.ended();) {
            const Stamps before = stampsOf(names_);
            const std::int64_t started = services_.watch.stampClock();
            const WatchedRun run = services_.run();
            names_ = run.filesRead;
            noteBaseline(run, before, started);
            if (++runs == mostRuns || !waitForChange()) {
                break;
            }
        }
        return 0;
    }

  private:
    Stamps stampsOf(const std::vector<std::string>& names) {
        Stamps stamps;
        for (const std::string& name : names) {
            stamps[name] = services_.watch.stampOf(services_.lookUp(name));
        }
        return stamps;
    }

    // What the files were as the run read them: as before it for a file that the last
    // run read too, as now for one the run itself wrote; one the run read first is as
    // now unless it was modified after the run began, when it may have changed after
    // the run read it and is taken as changed.
    void noteBaseline(const WatchedRun& run, const Stamps& before, std::int64_t started) {
        baseline_ = stampsOf(names_);
        for (auto& [name, stamp] : baseline_) {
            if (contains(run.filesWritten, name)) {
                continue;
            }
            const auto found = before.find(name);
            if (found != before.end()) {
                stamp = found->second;
            } else if (stamp.exists && stamp.modified > started) {
                stamp = changedDuringTheRun;
            }
        }
    }

    // A stamp no file has.
    static constexpr FileStamp changedDuringTheRun{
        true, 0, 0, 0, std::numeric_limits<std::int64_t>::min(), 0};

    void follow() {
        std::vector<WatchedFile> files;
        for (const std::string& name : names_) {
            files.push_back(services_.lookUp(name));
        }
        services_.watch.follow(files);
    }

    // False when the watch ended instead.
    bool waitForChange() {
        follow();
        services_.showWaiting(names_);
        for (;;) {
            if (stampsOf(names_) != baseline_) {
                return settle();
            }
            switch (services_.watch.wait(-1)) {
                case WatchWake::Ended:
                    return false;
                case WatchWake::Change:
                    follow();  // a folder made or renamed leads elsewhere now
                    break;
                case WatchWake::Quiet:
                    break;
            }
        }
    }

    // Until the files have been quiet for a while: the burst's one run.
    bool settle() {
        for (int period = 0; period < mostQuietPeriods; ++period) {
            const Stamps stamps = stampsOf(names_);
            const WatchWake wake = services_.watch.wait(watchQuietMilliseconds);
            if (wake == WatchWake::Ended) {
                return false;
            }
            if (wake == WatchWake::Quiet && stampsOf(names_) == stamps) {
                break;
            }
        }
        return !services_.watch.ended();
    }

    WatchServices& services_;
    std::vector<std::string> names_;
    Stamps baseline_;
};

}  // namespace

int watchBulletin(WatchServices& services, int mostRuns) {
    return Watcher(services).watch(mostRuns);
}

}  // namespace fchron
