#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/change_watch.h"

namespace fchron {

// What one run of a watch used: the resolved names of the files it read (or tried to)
// and of those it wrote.
struct WatchedRun {
    std::vector<std::string> filesRead;
    std::vector<std::string> filesWritten;
};

// What --watch needs of the host: the watch itself, a run of the program (which
// reports its own failure), where a resolved name leads now, and the line that says
// the watch is waiting.
struct WatchServices {
    ChangeWatch& watch;
    std::function<WatchedRun()> run;
    std::function<WatchedFile(const std::string& resolvedName)> lookUp;
    std::function<void(const std::vector<std::string>& resolvedNames)> showWaiting;
};

// A run once its files have been quiet this long after a change: TriBBS writes a
// call's lines in a burst, and the burst gives one run.
constexpr int watchQuietMilliseconds = 1500;
// Files that are never quiet get their run after this many quiet periods at most.
constexpr int mostQuietPeriods = 10;

// --watch: a run, then another each time a file the last run read has changed, until
// the watch is told to end; the value is the exit status, 0. Every name is looked up
// again before each wait, so a file replaced, removed and made again, or a folder
// renamed, is followed. A file the run itself wrote does not count as changed by it.
// `mostRuns` (tests) ends the watch after that many runs; -1: no end but the host's.
int watchBulletin(WatchServices& services, int mostRuns = -1);

}  // namespace fchron
