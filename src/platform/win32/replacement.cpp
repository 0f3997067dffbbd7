#include "platform/win32/replacement.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string_view>

#include "platform/win32/file_identity.h"
#include "platform/win32/host_error.h"
#include "platform/win32/temporary_file_removal.h"

namespace fchron {

namespace {

constexpr int maxNameTries = 100;
constexpr std::size_t maxNameLength = 255;
constexpr std::wstring_view nameLetters =
    L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Letters that differ between runs and between tries; the name is taken with
// CREATE_NEW, so a clash costs only another try.
std::wstring randomLetters(std::size_t count) {
    static unsigned long long state = 0;
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    state += 0x9E3779B97F4A7C15ull ^ static_cast<unsigned long long>(now.QuadPart) ^
             (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32);
    unsigned long long mixed = state;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    mixed ^= mixed >> 31;
    std::wstring letters;
    for (std::size_t i = 0; i < count; ++i) {
        letters += nameLetters[mixed % nameLetters.size()];
        mixed /= nameLetters.size();
    }
    return letters;
}

// "C:\BBS\.UPLOAD.BBS.a8Zq3x" beside C:\BBS\UPLOAD.BBS; a name too long for that gets a
// short one.
std::wstring temporaryPathFor(const std::wstring& path) {
    constexpr std::size_t suffixSize = 7;  // ".a8Zq3x"
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (name.size() + 1 + suffixSize > maxNameLength) {
        name = L"fchron";
    }
    return folder + L"." + name + L"." + randomLetters(suffixSize - 1);
}

// Opened with DELETE access as ReplaceFileW opens it: a sharing violation means that
// someone (the BBS showing the bulletin) holds the file open without letting it go.
HostError probeReplaced(const std::wstring& path, std::optional<FileIdentity>& identity) {
    const HANDLE probe = ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, shareAll,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) {
            return HostError::AccessDenied;
        }
        // Gone since the check: not the file the caller checked.
        return error == ERROR_FILE_NOT_FOUND ? HostError::SharingConflict : hostErrorOf(error);
    }
    identity = identityOfNative(probe);
    ::CloseHandle(probe);
    return HostError::None;
}

bool exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
           ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// Whether the new file goes when its handle is closed: so it is until it is to take the
// file's place, and even a run ended by the Task Manager leaves nothing behind.
bool deleteOnClose(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                        sizeof disposition) != 0;
}

// Shared for deleting only, so that the control handler's thread may delete it.
HostError openNewFile(Win32Replacement& made) {
    for (int attempt = 0; attempt < maxNameTries; ++attempt) {
        made.temporaryPath = temporaryPathFor(made.path);
        win32::TemporaryFileRemoval::arm(made.temporaryPath);
        made.file =
            ::CreateFileW(made.temporaryPath.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made.file != INVALID_HANDLE_VALUE) {
            deleteOnClose(made.file, true);
            return HostError::None;
        }
        const DWORD error = ::GetLastError();
        win32::TemporaryFileRemoval::disarm(made.temporaryPath);
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return hostErrorOf(error, Win32Request::Create);
        }
    }
    return HostError::Other;
}

void deleteNewFile(const Win32Replacement& replacement) {
    ::DeleteFileW(replacement.temporaryPath.c_str());
    win32::TemporaryFileRemoval::disarm(replacement.temporaryPath);
}

// Windows' words for a file another program holds for a moment (a BBS node reading the
// bulletin, a virus scanner): worth another try after a pause.
bool heldForAMoment(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
}

// About a second in all, in pauses of a few milliseconds.
constexpr int commitTries = 100;

void pauseBeforeTry(int attempt) {
    ::Sleep(1 + (::GetCurrentProcessId() / 4 + static_cast<DWORD>(attempt) * 7) % 10);
}

// The old file is moved aside to a backup name of the folder while the new one takes its
// name, and deleted once it has: where Windows cannot then put the new file in place,
// the old one is still there to be given its name back. Without a backup name it would
// be gone. The control handler knows the backup's name too, and gives it back or deletes
// it as the moment asks. Returns the code of Windows' refusal, or 0.
DWORD replaceOnce(const Win32Replacement& replacement) {
    const std::wstring backup = temporaryPathFor(replacement.path);
    win32::TemporaryFileRemoval::armBackup(backup, replacement.path);
    // Without the flags that ignore them, attributes and a security descriptor that cannot
    // be carried over to the new file fail the replacement: the new file is never open to
    // more than the old one.
    const bool replaced =
        ::ReplaceFileW(replacement.path.c_str(), replacement.temporaryPath.c_str(), backup.c_str(),
                       0, nullptr, nullptr) != 0;
    const DWORD error = replaced ? 0 : ::GetLastError();
    win32::TemporaryFileRemoval::settleBackup(backup, replacement.path);
    win32::TemporaryFileRemoval::disarm(backup);
    return error;
}

HostError replaceFile(const Win32Replacement& replacement) {
    DWORD error = 0;
    for (int attempt = 1; attempt <= commitTries; ++attempt) {
        if (identityAt(replacement.path) != replacement.replaced) {
            return HostError::SharingConflict;  // the name leads elsewhere since the check
        }
        error = replaceOnce(replacement);
        if (error == 0) {
            return HostError::None;
        }
        if (!heldForAMoment(error)) {
            break;
        }
        pauseBeforeTry(attempt);
    }
    // Windows' own words for a file held open meanwhile: the old file keeps its name.
    return heldForAMoment(error) ? HostError::SharingConflict
                                 : hostErrorOf(error, Win32Request::Close);
}

// Without MOVEFILE_REPLACE_EXISTING: a file that came meanwhile stays.
HostError makeFile(const Win32Replacement& replacement) {
    if (::MoveFileExW(replacement.temporaryPath.c_str(), replacement.path.c_str(),
                      MOVEFILE_WRITE_THROUGH)) {
        return HostError::None;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        return HostError::SharingConflict;
    }
    return hostErrorOf(error, Win32Request::Close);
}

// Runs that overlap take turns at a file's replacement, from the check of the file to
// its commit, so that the file checked is still the file there at the commit. The turn
// is a mutex named after the file's path (no file is made for it), waited for a second
// at most; a run ended meanwhile gives its turn up with its process. Where no turn can
// be had, the run goes on without: the commit still replaces only the file checked.
std::wstring turnNameFor(const std::wstring& path) {
    unsigned long long hash = 0xcbf29ce484222325ull;  // FNV-1a of the path in capitals
    for (const wchar_t c : path) {
        hash = (hash ^ static_cast<unsigned long long>(::towupper(c))) * 0x100000001b3ull;
    }
    wchar_t name[64];
    ::swprintf(name, 64, L"Local\\fchron-replacement-%016llx", hash);
    return name;
}

// The new files and backups that earlier runs' replacements of the file left, killed
// (by the Task Manager, a power cut) in the instant such a file had a name: removed in
// this run's turn, when no other run can be amid its own replacement of the file, and
// only those of the name pattern that are a minute old and that no program holds open.
constexpr ULONGLONG staleAge = 60ull * 10'000'000ull;  // in 100 ns

bool isLetterOrDigit(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
}

bool isTemporaryNameFor(std::wstring_view entry, std::wstring_view name) {
    constexpr std::size_t letters = 6;
    const auto matches = [entry](std::wstring_view base) {
        const std::size_t size = 1 + base.size() + 1 + letters;
        return entry.size() == size && entry[0] == L'.' && entry.substr(1, base.size()) == base &&
               entry[1 + base.size()] == L'.' &&
               std::all_of(entry.end() - letters, entry.end(), isLetterOrDigit);
    };
    return matches(name) || matches(L"fchron");
}

bool heldOpen(const std::wstring& path) {
    const HANDLE file = ::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return true;
    }
    ::CloseHandle(file);
    return false;
}

void removeStaleTemporaries(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    WIN32_FIND_DATAW found{};
    const HANDLE listing = ::FindFirstFileW((folder + L".*").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) {
        return;
    }
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    do {
        const std::wstring entry = folder + found.cFileName;
        const bool plainFile = (found.dwFileAttributes &
                                (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
        if (plainFile && isTemporaryNameFor(found.cFileName, name) &&
            ticks(now) - ticks(found.ftLastWriteTime) > staleAge && !heldOpen(entry)) {
            ::DeleteFileW(entry.c_str());
        }
    } while (::FindNextFileW(listing, &found));
    ::FindClose(listing);
}

void* takeTurn(const std::wstring& path) {
    const HANDLE turn = ::CreateMutexW(nullptr, FALSE, turnNameFor(path).c_str());
    if (!turn) {
        return nullptr;
    }
    const DWORD waited = ::WaitForSingleObject(turn, 1000);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(turn);
        return nullptr;
    }
    return turn;
}

void endTurn(void* turn) {
    if (turn) {
        ::ReleaseMutex(turn);
        ::CloseHandle(turn);
    }
}

}  // namespace

namespace {

HostError checkAndOpen(void* replaced, Win32Replacement& replacement) {
    if (replaced) {
        const std::optional<FileIdentity> checked = identityOfNative(replaced);
        std::optional<FileIdentity> found;
        if (const HostError error = probeReplaced(replacement.path, found);
            error != HostError::None) {
            return error;
        }
        if (!checked || found != checked) {
            return HostError::SharingConflict;
        }
        replacement.replaced = *checked;
    } else if (exists(replacement.path)) {
        return HostError::SharingConflict;  // a file came where there was none
    }
    return openNewFile(replacement);
}

}  // namespace

HostError beginReplacement(const std::wstring& path, void* replaced, Win32Replacement& made) {
    Win32Replacement replacement;
    replacement.path = path;
    replacement.replacesFile = replaced != nullptr;
    replacement.turn = takeTurn(path);
    if (replacement.turn) {
        removeStaleTemporaries(path);
    }
    if (const HostError error = checkAndOpen(replaced, replacement); error != HostError::None) {
        endTurn(replacement.turn);
        return error;
    }
    made = std::move(replacement);
    return HostError::None;
}

HostError forecastNewFile(const std::wstring& path) {
    return exists(path) ? HostError::SharingConflict : HostError::None;
}

HostError forecastReplacement(const std::wstring& path) {
    std::optional<FileIdentity> found;
    return probeReplaced(path, found);
}

HostError commitReplacement(const Win32Replacement& replacement) {
    HostError error = HostError::None;
    if (!deleteOnClose(replacement.file, false)) {
        error = lastHostError(Win32Request::Close);
    }
    if (error == HostError::None && !::FlushFileBuffers(replacement.file)) {
        error = lastHostError(Win32Request::Close);
    }
    if (!::CloseHandle(replacement.file) && error == HostError::None) {
        error = lastHostError(Win32Request::Close);
    }
    if (error == HostError::None) {
        error = replacement.replacesFile ? replaceFile(replacement) : makeFile(replacement);
    }
    if (error == HostError::None) {
        win32::TemporaryFileRemoval::disarm(replacement.temporaryPath);
    } else {
        deleteNewFile(replacement);
    }
    endTurn(replacement.turn);
    return error;
}

void abandonReplacement(const Win32Replacement& replacement) {
    ::CloseHandle(replacement.file);
    deleteNewFile(replacement);
    endTurn(replacement.turn);
}

}  // namespace fchron
