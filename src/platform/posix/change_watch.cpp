/*
 * Watches the files a run depends on through one inotify instance, and falls back to timed polling
 * for folders whose changes bring no notices. Each follow drops the old watches and builds a new
 * set from the names it is given: the folders leading to each file, then the file itself. A wait
 * sleeps in poll on the ending signals' descriptor and the inotify one, and reads the queued
 * events to tell a change that matters from noise. For a polled folder a wait merely runs out, so
 * the caller has to compare file stamps taken before and after it.
 */
#include "platform/posix/change_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/posix/network_file_system.h"
#include "platform/posix/watch_ending.h"
#include "platform/watched_entries.h"

namespace fchron {

namespace {

// IN_ONLYDIR makes the kernel refuse a path that is no folder with ENOTDIR, which watchFolder
// takes as "not there". IN_EXCL_UNLINK stops events for entries already unlinked but still held
// open.
constexpr std::uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF |
                                       IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// IN_MASK_ADD adds to a watch already on the same inode; without it, a path that is also a watched
// folder would have its folder events replaced by these.
constexpr std::uint32_t fileEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_MASK_ADD;

// Monotonic, so that setting the host's clock neither stretches nor cuts a wait.
std::int64_t nowMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Why a folder must be polled, or nothing when its changes are reported.
std::string pollReasonOf(const std::string& folder) {
    struct statfs found {};
    // A folder that cannot be examined gets no reason here; the attempt to watch it then tells by
    // errno whether it is missing.
    if (::statfs(folder.c_str(), &found) != 0) {
        return {};
    }
    return std::string(networkFileSystemName(static_cast<std::uint64_t>(found.f_type)));
}

// The full path even where its end does not exist yet: "/srv/bbs" with the missing part "MWORK"
// gives "/srv/bbs/MWORK".
std::string pathOf(const WatchedFile& file) {
    return file.missingPart.empty() ? file.hostPath : file.hostPath + "/" + file.missingPart;
}

bool isFolder(const std::string& path) {
    struct stat found {};
    return ::stat(path.c_str(), &found) == 0 && S_ISDIR(found.st_mode);
}

}  // namespace

PosixChangeWatch::PosixChangeWatch(Way way) : way_(way) {}

// The endings are taken for the whole process, and the destructor does not give them back.
void PosixChangeWatch::takeEndings() {
    posix::WatchEnding::install();
}

PosixChangeWatch::~PosixChangeWatch() {
    stopWatching();
}

void PosixChangeWatch::stopWatching() {
    if (notices_ >= 0) {
        ::close(notices_);  // its watches go with it
        notices_ = -1;
    }
    watches_.clear();
    polled_.clear();
}

// A new instance each time: the watches of names that lead elsewhere now go with the
// old one, and the set holds only what this run's names lead to.
void PosixChangeWatch::follow(const std::vector<WatchedFile>& files) {
    stopWatching();
    std::vector<std::string> hostPaths;
    for (const WatchedFile& file : files) {
        hostPaths.push_back(pathOf(file));
    }
    // When polled, notices_ stays -1: watchFile then does nothing and wait polls the wake
    // descriptor alone. Non-blocking, because changeAmongEvents reads until the queue is empty.
    if (way_ == Way::Notices) {
        notices_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    const std::vector<WatchedEntry> entries = watchedEntriesOf(hostPaths, "/");
    for (const WatchedEntry& entry : entries) {
        // True when this entry is the last of some path's own entries. Only such a folder may be
        // listed as polled; the folders above it are not.
        const bool holdsFile = std::any_of(
            hostPaths.begin(), hostPaths.end(),
            [&](const std::string& path) { return watchedEntriesOf({path}, "/").back() == entry; });
        watchFolder(entry.folder, entry.name, holdsFile);
    }
    for (const std::string& path : hostPaths) {
        watchFile(path);
    }
}

void PosixChangeWatch::watchFolder(const std::string& folder, const std::string& name,
                                   bool holdsFile) {
    std::string reason = way_ == Way::Polled ? "no notifications" : pollReasonOf(folder);
    if (reason.empty()) {
        if (notices_ < 0) {
            reason = "no inotify instance";
        } else {
            const int descriptor = ::inotify_add_watch(notices_, folder.c_str(), folderEvents);
            if (descriptor >= 0) {
                // The kernel gives the same descriptor for a folder watched twice, so the names of
                // several files in it gather in one Watch.
                watchOf(descriptor).names.push_back(name);
                return;
            }
            if (errno == ENOENT || errno == ENOTDIR || errno == EACCES) {
                return;  // not there (yet): the folder above sees it made
            }
            reason = errno == ENOSPC ? "no inotify watch left" : std::strerror(errno);
        }
    }
    // Two files in one folder make one polled entry, with the reason found first.
    const bool known = std::any_of(polled_.begin(), polled_.end(),
                                   [&](const PolledFolder& p) { return p.hostPath == folder; });
    if (holdsFile && !known && isFolder(folder)) {
        polled_.push_back({folder, reason});
    }
}

// The file itself too: a symbolic link's file is written in a folder of its own.
void PosixChangeWatch::watchFile(const std::string& hostPath) {
    if (notices_ < 0) {
        return;
    }
    const int descriptor = ::inotify_add_watch(notices_, hostPath.c_str(), fileEvents);
    // A file that cannot be watched, such as one not made yet, is passed over here: its folder's
    // watch reports its making.
    if (descriptor >= 0) {
        watchOf(descriptor);
    }
}

// Finds the descriptor's Watch or adds one without names. The reference holds only until the next
// one is added, as the vector may move its elements.
PosixChangeWatch::Watch& PosixChangeWatch::watchOf(int descriptor) {
    for (Watch& watch : watches_) {
        if (watch.descriptor == descriptor) {
            return watch;
        }
    }
    watches_.push_back({descriptor, {}});
    return watches_.back();
}

// Reads every event queued; true when one concerns a watched entry, a watched folder
// itself, or the file itself, or when events were lost.
bool PosixChangeWatch::changeAmongEvents() {
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    bool change = false;
    for (;;) {
        const ssize_t got = ::read(notices_, buffer.data(), buffer.size());
        if (got <= 0) {
            return change;
        }
        // Events vary in length: the 16-byte header is followed by event.len bytes of name, so a
        // name padded to 16 bytes puts the next event 32 bytes on.
        for (ssize_t at = 0; at < got;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            // Tested before the lookup, since an overflow event carries the watch number -1 and
            // would be skipped as unknown. What was lost may have mattered, so it counts as a
            // change.
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                change = true;
                continue;
            }
            // The watch's number by itself: a lambda may not capture the event, whose
            // name is a flexible array.
            const int watchNumber = event.wd;
            const auto watch =
                std::find_if(watches_.begin(), watches_.end(),
                             [watchNumber](const Watch& w) { return w.descriptor == watchNumber; });
            if (watch == watches_.end()) {
                continue;
            }
            // No name means that the event is about the watched folder or file itself.
            if (event.len == 0 || watch->names.empty()) {
                change = true;
                continue;
            }
            // The kernel pads the name with null bytes up to event.len; the view must end at the
            // first of them to compare equal.
            const std::string_view reported(name, ::strnlen(name, event.len));
            change = change || std::any_of(watch->names.begin(), watch->names.end(),
                                           [&](const std::string& watched) {
                                               return isWatchedName(reported, watched);
                                           });
        }
    }
}

WatchWake PosixChangeWatch::wait(int milliseconds) {
    // With a polled folder, even an endless wait returns after pollMilliseconds, as Quiet, so that
    // the caller gets to look at the stamps.
    if (!polled_.empty() && (milliseconds < 0 || milliseconds > pollMilliseconds)) {
        milliseconds = pollMilliseconds;
    }
    const std::int64_t deadline = milliseconds < 0 ? -1 : nowMilliseconds() + milliseconds;
    // Set before the first look at ended(), so that a signal from here on is reported as Ended by
    // this wait.
    posix::WatchEnding::setWaiting(true);
    WatchWake wake = WatchWake::Quiet;
    for (;;) {
        if (posix::WatchEnding::ended()) {
            wake = WatchWake::Ended;
            break;
        }
        int timeout = -1;
        // Worked out anew each round: when an unrelated event comes 150 ms into a wait of 200, the
        // next poll gets the 50 ms left.
        if (deadline >= 0) {
            timeout = static_cast<int>(std::max<std::int64_t>(0, deadline - nowMilliseconds()));
        }
        std::array<pollfd, 2> waits{
            {{posix::WatchEnding::wakeDescriptor(), POLLIN, 0}, {notices_, POLLIN, 0}}};
        const int ready = ::poll(waits.data(), notices_ >= 0 ? 2 : 1, timeout);
        // A signal broke off the poll; the top of the loop finds out whether it was an ending.
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;  // the time has passed
        }
        if ((waits[0].revents & POLLIN) != 0) {
            char drained[16];
            // Emptied, or the next poll would return at once for the same wake.
            while (::read(waits[0].fd, drained, sizeof drained) > 0) {
            }
        }
        // An ending goes before a change that came with it: the loop goes round and returns Ended.
        // Events that concern no watched name also go round, for the time left.
        if ((waits[1].revents & POLLIN) != 0 && changeAmongEvents() &&
            !posix::WatchEnding::ended()) {
            wake = WatchWake::Change;
            break;
        }
    }
    posix::WatchEnding::setWaiting(false);
    return wake;
}

bool PosixChangeWatch::ended() const {
    return posix::WatchEnding::ended();
}

FileStamp PosixChangeWatch::stampOf(const WatchedFile& file) {
    struct stat found {};
    // A file with a missing part has no stamp of its own: hostPath then names only the folder
    // reached so far.
    if (!file.missingPart.empty() || ::stat(file.hostPath.c_str(), &found) != 0) {
        return {};
    }
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(found.st_dev);
    stamp.identity = static_cast<std::uint64_t>(found.st_ino);
    stamp.size = static_cast<std::uint64_t>(found.st_size);
    stamp.modified = nanoseconds(found.st_mtim);
    // The status change time moves on with every write and cannot be set by a program, so it gives
    // away a change whose modification time was put back.
    stamp.changed = nanoseconds(found.st_ctim);
    return stamp;
}

// The wall clock, in the same nanoseconds since the epoch as the stamps' times, so that the two
// can be compared.
std::int64_t PosixChangeWatch::stampClock() const {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

}  // namespace fchron
