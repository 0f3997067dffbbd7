#include "platform/win32/temporary_file_removal.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/win32/interrupt_ending.h"

namespace fchron {

namespace {

struct PendingFile {
    std::wstring path;
    std::wstring replaced;  // a backup's file, to be given its name back
};

// Shared with the control handler's thread, and so guarded by a lock of Windows' own.
// Never destroyed: the handler may run while the process's statics are torn down.
struct PendingFiles {
    SRWLOCK lock = SRWLOCK_INIT;
    std::vector<PendingFile> files;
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
    for (const PendingFile& file : files.files) {
        if (file.replaced.empty()) {
            ::DeleteFileW(file.path.c_str());
        } else {
            win32::TemporaryFileRemoval::settleBackup(file.path, file.replaced);
        }
    }
    files.files.clear();
    return FALSE;
}

void armFile(PendingFile file) {
    PendingFiles& files = pending();
    ::AcquireSRWLockExclusive(&files.lock);
    try {
        files.files.push_back(std::move(file));
    } catch (...) {
        ::ReleaseSRWLockExclusive(&files.lock);
        throw;
    }
    if (!files.handlerRegistered) {
        win32::InterruptEnding::install();
        files.handlerRegistered = ::SetConsoleCtrlHandler(deletePendingFiles, TRUE) != 0;
    }
    ::ReleaseSRWLockExclusive(&files.lock);
}

}  // namespace

namespace win32::TemporaryFileRemoval {

void arm(const std::wstring& path) {
    armFile({path, {}});
}

void armBackup(const std::wstring& backup, const std::wstring& replaced) {
    armFile({backup, replaced});
}

void disarm(const std::wstring& path) {
    PendingFiles& files = pending();
    ::AcquireSRWLockExclusive(&files.lock);
    const auto found = std::find_if(files.files.begin(), files.files.end(),
                                    [&](const PendingFile& file) { return file.path == path; });
    if (found != files.files.end()) {
        files.files.erase(found);
    }
    ::ReleaseSRWLockExclusive(&files.lock);
}

void settleBackup(const std::wstring& backup, const std::wstring& replaced) {
    if (::GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    const bool restore = ::GetFileAttributesW(replaced.c_str()) == INVALID_FILE_ATTRIBUTES;
    if (!restore || !::MoveFileExW(backup.c_str(), replaced.c_str(), MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(backup.c_str());
    }
}

}  // namespace win32::TemporaryFileRemoval

}  // namespace fchron
