#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fchron {

// What a host file is at one moment, enough to tell that it has been written,
// replaced, removed or made: equal stamps, the same file with the same bytes as far
// as the host can say.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t identity = 0;  // the inode; 0 on Windows, where the creation time tells
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds, or the host's own ticks
    std::int64_t changed = 0;   // the status change (POSIX), or the creation time
    bool operator==(const FileStamp&) const = default;
};

// A file to watch as looking up its name found it: the host path it leads to, or,
// when part of the way is missing, the host folder where the search stopped and the
// first part missing below it.
struct WatchedFile {
    std::string hostPath;
    std::string missingPart;
    bool operator==(const WatchedFile&) const = default;
};

// A folder of the watched set whose file system sends no notice of changes (a
// network share, say), and why: its files are looked at every pollMilliseconds.
struct PolledFolder {
    std::string hostPath;
    std::string reason;  // "nfs", "cifs", "fuse", "no notifications", ...
};

// Why a wait of the watch ended.
enum class WatchWake {
    Change,  // something happened to a watched file or a folder leading to it
    Quiet,   // the time given passed with no change
    Ended,   // the watch was told to end (a signal, Ctrl-C, Ctrl-Break)
};

// The host's notices of changes to a set of files, and the ending of the watch by the
// host's own means. Each file is followed by the names that lead to it: the folders
// from the root down to it are all watched, so that a file replaced, removed and made
// again, or a folder above it renamed, is noticed too. Files that are missing are
// followed as far as their folders exist. Waits never busy-poll: they sleep until the
// host reports a change, except that folders without notices are looked at every
// pollMilliseconds.
class ChangeWatch {
  public:
    static constexpr int pollMilliseconds = 5000;

    virtual ~ChangeWatch() = default;

    // From now on the host's ending signals (INT, TERM, HUP; Ctrl-C, Ctrl-Break) end the
    // watch cleanly: a wait returns Ended, and a run in progress ends the process with
    // exit status 0 once its own handlers have removed its new file and handed the
    // terminal back.
    virtual void takeEndings() = 0;
    // From now on these files are watched, and nothing else.
    virtual void follow(const std::vector<WatchedFile>& files) = 0;
    // The folders of the set that are polled.
    virtual std::vector<PolledFolder> polledFolders() const = 0;
    // Waits up to `milliseconds` (-1: for as long as it takes) for a change to the
    // set, or the watch's ending; an ending comes first.
    virtual WatchWake wait(int milliseconds) = 0;
    // Whether the watch has been told to end.
    virtual bool ended() const = 0;
    // A missing file's stamp is the empty one.
    virtual FileStamp stampOf(const WatchedFile& file) = 0;
    // The time now, as a stamp's `modified` counts it: a file first read by a run and
    // modified after the run began has changed since the run read it.
    virtual std::int64_t stampClock() const = 0;
};

}  // namespace fchron
