#include "platform/win32/temporary_file_removal.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace fchron {

namespace {

// Shared with the control handler's thread, and so guarded by a lock of Windows' own.
// Never destroyed: the handler may run while the process's statics are torn down.
struct PendingFiles {
    SRWLOCK lock = SRWLOCK_INIT;
    std::vector<std::wstring> paths;
    bool handlerRegistered = false;
};

PendingFiles& pending() {
    static PendingFiles* files = new PendingFiles;
    return *files;
}

// The lock is kept: the run is ending, and nothing may be made after the cleaning.
BOOL WINAPI deletePendingFiles(DWORD event) {
    (void)event;
    PendingFiles& files = pending();
    ::AcquireSRWLockExclusive(&files.lock);
    for (const std::wstring& path : files.paths) {
        ::DeleteFileW(path.c_str());
    }
    files.paths.clear();
    return FALSE;
}

}  // namespace

namespace win32::TemporaryFileRemoval {

void arm(const std::wstring& path) {
    PendingFiles& files = pending();
    ::AcquireSRWLockExclusive(&files.lock);
    try {
        files.paths.push_back(path);
    } catch (...) {
        ::ReleaseSRWLockExclusive(&files.lock);
        throw;
    }
    if (!files.handlerRegistered) {
        files.handlerRegistered = ::SetConsoleCtrlHandler(deletePendingFiles, TRUE) != 0;
    }
    ::ReleaseSRWLockExclusive(&files.lock);
}

void disarm(const std::wstring& path) {
    PendingFiles& files = pending();
    ::AcquireSRWLockExclusive(&files.lock);
    const auto found = std::find(files.paths.begin(), files.paths.end(), path);
    if (found != files.paths.end()) {
        files.paths.erase(found);
    }
    ::ReleaseSRWLockExclusive(&files.lock);
}

}  // namespace win32::TemporaryFileRemoval

}  // namespace fchron
