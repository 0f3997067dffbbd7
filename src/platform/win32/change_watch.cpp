/*
 * Waits for changes in the folders that lead to watched files, and for the console's endings.
 * follow replaces the set of notices and polled folders, wait blocks on the notices together with
 * the ending's event, and stampOf reads what a caller compares to find out whether a file really
 * changed. The console handler runs on another thread and reaches wait through file-wide atomics
 * and one event, which all the watches in the process share. takeEndings has to come before a wait
 * that is to be ended by Ctrl-C.
 */
#include "platform/win32/change_watch.h"

#include <algorithm>
#include <atomic>

#include "platform/watched_entries.h"
#include "platform/win32/interrupt_ending.h"
#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

// The two name filters catch entries made, removed or renamed; the others catch changes to an
// entry that stays in place.
constexpr DWORD noticesOf = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                            FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                            FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_CREATION;

// One wait takes the ending's event and at most this many notices more.
constexpr std::size_t mostNotices = MAXIMUM_WAIT_OBJECTS - 1;

// What the console control handler reads and writes, from a thread of Windows' own.
HANDLE endedEvent = nullptr;
std::atomic<bool> handlerInstalled{false};
// Set once and not cleared again, so waits after an ending return Ended at once.
std::atomic<bool> hasEnded{false};
std::atomic<bool> isWaiting{false};

static_assert(std::atomic<bool>::is_always_lock_free);

// Called after the run's own handlers (those registered later come first), which have
// handed the console back and deleted a new file by then.
BOOL WINAPI onConsoleEnding(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (isWaiting.load()) {
                // The flag goes up before the event, because the wait that the event wakes decides
                // by the flag.
                hasEnded.store(true);
                ::SetEvent(endedEvent);
                return TRUE;
            }
            break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            break;
        default:
            return FALSE;
    }
    ::TerminateProcess(::GetCurrentProcess(), 0);
    return TRUE;
}

// The full path, with the part not found put back: "C:\\bbs" and "MWORK" give "C:\\bbs\\MWORK".
// follow can then watch the folders that do exist on the way to it.
std::string pathOf(const WatchedFile& file) {
    if (file.missingPart.empty()) {
        return file.hostPath;
    }
    const bool endsInSeparator =
        !file.hostPath.empty() && (file.hostPath.back() == '\\' || file.hostPath.back() == '/');
    return file.hostPath + (endsInSeparator ? "" : "\\") + file.missingPart;
}

bool isFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(wideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Joins the halves into one count of 100 ns units; the high half is widened before the shift, so
// its bits are kept.
std::int64_t ticksOf(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

}  // namespace

Win32ChangeWatch::~Win32ChangeWatch() {
    stopWatching();
}

void Win32ChangeWatch::takeEndings() {
    // The handler and event belong to the process, so only the first call of any watch installs
    // them.
    if (handlerInstalled.exchange(true)) {
        return;
    }
    // A manual-reset event stays signalled once set, so an ending just before the wait begins
    // still wakes it. It is made before the handler that signals it is registered.
    endedEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The handlers run last-installed first: the run's last resort, which ends an
    // interrupted run as Windows does, goes in before the watch's own, so that an ending
    // during a wait is the watch's and ends it with 0.
    win32::InterruptEnding::install();
    ::SetConsoleCtrlHandler(onConsoleEnding, TRUE);
}

void Win32ChangeWatch::stopWatching() {
    for (HANDLE notice : notices_) {
        ::FindCloseChangeNotification(notice);
    }
    // Cleared so that the destructor does not close handles again that follow already closed.
    notices_.clear();
    polled_.clear();
}

void Win32ChangeWatch::follow(const std::vector<WatchedFile>& files) {
    stopWatching();
    std::vector<std::string> paths;
    for (const WatchedFile& file : files) {
        paths.push_back(pathOf(file));
    }
    std::vector<std::string> folders;
    for (const WatchedEntry& entry : watchedEntriesOf(paths, "\\/")) {
        // One notice covers a whole folder, so steps that share a folder need only one handle.
        if (std::find(folders.begin(), folders.end(), entry.folder) == folders.end()) {
            folders.push_back(entry.folder);
        }
    }
    for (const std::string& folder : folders) {
        if (!isFolder(folder)) {
            continue;  // not there (yet): the folder above sees it made
        }
        if (notices_.size() < mostNotices) {
            const HANDLE notice =
                ::FindFirstChangeNotificationW(wideText(folder).c_str(), FALSE, noticesOf);
            if (notice != INVALID_HANDLE_VALUE) {
                notices_.push_back(notice);
                continue;
            }
        }
        // Room left here means Windows refused the notice; otherwise all 63 places beside the
        // event are taken.
        polled_.push_back(
            {folder, notices_.size() < mostNotices ? "no notifications" : "too many folders"});
    }
}

WatchWake Win32ChangeWatch::wait(int milliseconds) {
    // A polled folder wakes nothing, so even an endless wait is cut short for the caller to look
    // at the stamps.
    if (!polled_.empty() && (milliseconds < 0 || milliseconds > pollMilliseconds)) {
        milliseconds = pollMilliseconds;
    }
    std::vector<HANDLE> handles;
    if (endedEvent) {
        handles.push_back(endedEvent);
    }
    handles.insert(handles.end(), notices_.begin(), notices_.end());
    // Raised before hasEnded is read: a Ctrl-C from here on is seen either by that check or
    // through the event.
    isWaiting.store(true);
    WatchWake wake = WatchWake::Quiet;
    if (hasEnded.load()) {
        wake = WatchWake::Ended;
    } else if (handles.empty()) {
        ::Sleep(milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds));
    } else {
        const DWORD woken = ::WaitForMultipleObjects(
            static_cast<DWORD>(handles.size()), handles.data(), FALSE,
            milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds));
        // Read again whichever handle woke the wait, so an ending wins over a change that came
        // with it.
        if (hasEnded.load()) {
            wake = WatchWake::Ended;
        } else if (woken >= WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + handles.size()) {
            ::FindNextChangeNotification(handles[woken - WAIT_OBJECT_0]);
            // Only the notice that woke the wait was armed again; others already signalled wake
            // the next wait.
            wake = WatchWake::Change;
        }
    }
    isWaiting.store(false);
    return wake;
}

bool Win32ChangeWatch::ended() const {
    return hasEnded.load();
}

FileStamp Win32ChangeWatch::stampOf(const WatchedFile& file) {
    WIN32_FILE_ATTRIBUTE_DATA found{};
    // A file with a missing part gets the default stamp without asking Windows.
    if (!file.missingPart.empty() ||
        !::GetFileAttributesExW(wideText(file.hostPath).c_str(), GetFileExInfoStandard, &found)) {
        return {};
    }
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    stamp.modified = ticksOf(found.ftLastWriteTime);
    // Holds the creation time, which can tell a file put in place of another even when size and
    // write time agree.
    stamp.changed = ticksOf(found.ftCreationTime);
    return stamp;
}

// On the same scale as the stamps' times, so the two can be compared directly.
std::int64_t Win32ChangeWatch::stampClock() const {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return ticksOf(now);
}

}  // namespace fchron
