/*
 * Carries out file, folder and device requests with Win32 calls. A name is first turned into a
 * host path by searchDrive or lookUpOnHost, which are given the Folders primitives. The open
 * functions then put the native handle in handles_ and return its number, by which later calls
 * find it. Replacements under way, saved console modes and read-ahead are kept by the same number.
 * So close has an order: a replacement is committed, while for another handle the console mode is
 * restored and read-ahead stopped before the handle goes.
 */
#include "platform/win32/file_system.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <new>
#include <string_view>
#include <vector>

#include "platform/dos_name.h"
#include "platform/drive_search.h"
#include "platform/name_components.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/folder_entry.h"
#include "platform/win32/host_error.h"
#include "platform/win32/ownership.h"
#include "platform/win32/replacement.h"
#include "platform/win32/runs_terminal.h"
#include "platform/win32/wide_text.h"

namespace fchron {

namespace {

// Other programs may read, write, rename or delete a file while a handle with this sharing is open
// on it, so a short probe does not lock them out.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// One request moves at most this much; a larger one is a short transfer.
constexpr std::size_t largestTransfer = 1u << 30;

bool isFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // The invalid value has every bit set, so the folder bit alone would make a missing path a
    // folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring workingFolder() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) {
        return {};
    }
    std::wstring folder(size, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(size, folder.data());
    // The first call counts the closing null and the second does not: C:\BBS gives a size of 7 and
    // a length of 6. A length of size or more means the folder became a longer one between the
    // calls; the result is then empty, as it is on failure.
    folder.resize(length < size ? length : 0);
    return folder;
}

// Makes a path absolute against the working folder and resolves its dots by text alone. The path
// need not exist, so a caller that needs a folder has to ask isFolder as well.
std::optional<std::wstring> fullPathOf(const std::wstring& path) {
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    full.resize(length);
    return full;
}

// "C:\" is a root and keeps its separator; any other folder loses its trailing ones.
void dropTrailingSeparators(std::wstring& folder) {
    const auto isRoot = [&] { return folder.size() == 3 && folder[1] == L':'; };
    while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/') && !isRoot()) {
        folder.pop_back();
    }
}

bool startsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
    // The length is compared first because the call below reads as many characters of text as the
    // prefix has. The comparison is ordinal, so the user's language does not change which names
    // match.
    return text.size() >= prefix.size() &&
           ::CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

// The folder that holds a host path.
std::wstring folderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return L".";
    }
    // For C:\NEWS.TXT the slash is at 2 and three characters are kept, since C: alone would mean
    // the current folder of that drive. For C:\BBS\NEWS.TXT it is at 6, which gives C:\BBS.
    return path.substr(0, slash == 2 && path[1] == L':' ? 3 : slash);
}

// Whether a handle with this access could be had; it is closed at once.
bool mayOpen(const std::wstring& path, DWORD access, DWORD flags = 0) {
    const HANDLE handle =
        ::CreateFileW(path.c_str(), access, shareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::CloseHandle(handle);
    return true;
}

// The system's own access check answers, and no entry is made. Without backup semantics
// CreateFileW would refuse to open a folder at all.
bool mayMakeEntryIn(const std::wstring& folder) {
    return mayOpen(folder, FILE_ADD_FILE, FILE_FLAG_BACKUP_SEMANTICS);
}

// A disk or volume itself (\\.\PhysicalDrive0, \\.\C:), which no name of a file leads
// to: every file is reached through a drive's folder.
bool isDeviceNamespace(const std::wstring& path) {
    return path.starts_with(L"\\\\.\\") || path.starts_with(L"\\\\?\\GLOBALROOT");
}

HostEntry::Kind kindOfType(DWORD type) {
    switch (type) {
        case FILE_TYPE_DISK:
            return HostEntry::Kind::File;
        case FILE_TYPE_CHAR:
            return HostEntry::Kind::CharacterDevice;
        case FILE_TYPE_PIPE:
            return HostEntry::Kind::Fifo;
        default:
            return HostEntry::Kind::Other;
    }
}

// One read as asked. A refusal is reported as one of a character device when
// onCharacterDevice() says so, which is asked only then. A pipe whose writer has gone
// is at its end.
template <typename OnCharacterDevice>
TransferResult readDirectly(HANDLE native, char* buffer, std::size_t size,
                            OnCharacterDevice onCharacterDevice) {
    DWORD count = 0;
    // The cap comes before the cast: a size of 4 GiB would become 0 as a DWORD, and a read of no
    // bytes looks like the end of the file.
    if (!::ReadFile(native, buffer, static_cast<DWORD>(std::min(size, largestTransfer)), &count,
                    nullptr)) {
        // Taken before onCharacterDevice() runs, since that may call Windows again and replace the
        // last error.
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
            return {HostError::None, 0};
        }
        return {hostErrorOf(error, Win32Request::Read, onCharacterDevice())};
    }
    return {HostError::None, count};
}

// The errors by which openDevice takes a port as not there at all, rather than there and refused.
bool isAbsent(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_BAD_UNIT || error == ERROR_DEV_NOT_EXIST || error == ERROR_INVALID_NAME;
}

// The serial ports' and printers' DOS device names; none for the console's devices.
const wchar_t* portNameOf(HostDevice device) {
    switch (device) {
        case HostDevice::Serial1:
            return L"COM1";
        case HostDevice::Serial2:
            return L"COM2";
        case HostDevice::Printer1:
            return L"LPT1";
        case HostDevice::Printer2:
            return L"LPT2";
        case HostDevice::Printer3:
            return L"LPT3";
        default:
            return nullptr;
    }
}

}  // namespace

// The host primitives of the name search: UTF-16 paths, separated by "\\".
struct Win32FileSystem::Folders {
    using Path = std::wstring;
    static constexpr wchar_t separator = L'\\';

    // Drive roots and the trial open of a device go through this object, so a Folders must not
    // outlive it.
    Win32FileSystem& files;

    std::optional<Path> driveFolder(char drive) const { return files.driveRoot(drive); }
    std::optional<Path> exactEntry(const Path& folder, const std::string& component) const {
        return fchron::exactEntry(folder, component);
    }
    HostError listFolder(const Path& folder, const FolderVisit<Path>& visit) const {
        return visitFolder(folder, visit);
    }
    Path join(const Path& folder, const Path& name) const { return joinHostPath(folder, name); }
    Path hostNameOf(const std::string& component) const { return wideText(component); }
    // Attributes that cannot be read give NoFolder, whether the name is missing or access to it is
    // refused.
    FolderCheck checkFolder(const Path& path) const {
        return isFolder(path) ? FolderCheck::Folder : FolderCheck::NoFolder;
    }

    std::optional<Path> workingFolder() const {
        // The qualifier is needed: a bare workingFolder() would find this member and call it
        // without end.
        std::wstring folder = fchron::workingFolder();
        return folder.empty() ? std::nullopt : std::optional<Path>(std::move(folder));
    }
    std::string bytesOf(const Path& path) const { return bytesOfWide(path); }
    bool mayMakeEntryIn(const Path& folder) const { return fchron::mayMakeEntryIn(folder); }
    HostError forecastNewFile(const Path& path) const { return fchron::forecastNewFile(path); }
    std::string runsAs() const { return runsAsText(); }
    std::string ownershipAt(const Path& path) const { return fchron::ownershipAt(path); }
    void describe(const Path& path, HostEntry& entry) const;
};

// Fills the entry in one of three ways. A character device gets its kind and the result of a trial
// open, an entry that cannot be asked about becomes Other with the error, and the rest get their
// identity, size and rights. Whichever way is taken, the handle opened here is closed.
void Win32FileSystem::Folders::describe(const Path& path, HostEntry& entry) const {
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR) {
        // One of Windows' own devices (NUL, CON, ...) in any folder: opened for output as
        // the bulletin is, to see whether a run could write it.
        ::CloseHandle(handle);
        entry.kind = HostEntry::Kind::CharacterDevice;
        const OpenResult opened = files.openPath(path, GENERIC_WRITE, OPEN_EXISTING, false);
        entry.openingError = opened.error;
        if (opened.error == HostError::None) {
            // openPath has entered the handle in the table, so it leaves through close and not
            // through a bare CloseHandle, which would keep its number in use.
            files.close(opened.handle);
        }
        return;
    }
    if (handle == INVALID_HANDLE_VALUE ||
        !::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes)) {
        entry.kind = HostEntry::Kind::Other;
        // Read before the forecast and CloseHandle, either of which may replace the last error.
        entry.openingError = lastHostError();
        entry.replacementError = forecastNewFile(path);
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
        }
        return;
    }
    const bool folder = (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The attribute decides first, because a folder's handle has the disk type too and would pass
    // for a file.
    entry.kind = folder ? HostEntry::Kind::Folder : kindOfType(::GetFileType(handle));
    entry.runsTerminal = isRunsTerminal(handle);
    if (const std::optional<FileIdentity> identity = identityOfNative(handle)) {
        entry.device = identity->device;
        entry.inode = identity->inode;
    }
    ::CloseHandle(handle);
    // The high part counts units of 4 GiB: 1 and 0 make 4294967296 bytes. It is widened before the
    // shift, which a 32-bit value could not hold.
    entry.size =
        (static_cast<std::uint64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    entry.folderWritable = mayMakeEntryIn(folderOf(path));
    entry.ownership = ownershipAt(path);
    // A folder is called readable without a probe, since mayOpen without backup semantics fails on
    // a folder.
    entry.readable = folder || mayOpen(path, FILE_READ_DATA);
    if (folder) {
        entry.writable = mayMakeEntryIn(path);
    } else if (entry.kind == HostEntry::Kind::File) {
        // The probe asks for the right to write but writes nothing, so the file keeps its content.
        entry.writable = (attributes.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0 &&
                         mayOpen(path, FILE_WRITE_DATA);
        entry.replacementError = forecastReplacement(path);
        // An error already forecast stands; the folder's refusal is put in only where the forecast
        // found nothing against the replacement.
        if (entry.replacementError == HostError::None && !entry.folderWritable) {
            entry.replacementError = HostError::AccessDenied;  // no new file beside it
        }
    }
}

Win32FileSystem::Folders Win32FileSystem::folders() {
    return {*this};
}

// Each native file here is in handles_ as well, so that write finds it by number. Ending a
// replacement goes through commitReplacement or abandonReplacement, and its number is then only
// removed from the table, with no CloseHandle here.
struct Win32FileSystem::Replacements {
    std::map<FileHandle, Win32Replacement> byHandle;
};

Win32FileSystem::Win32FileSystem(DriveFolders drives)
    : replacements_(std::make_unique<Replacements>()),
      drives_(std::move(drives)),
      readAhead_([this](FileHandle handle, char* buffer, std::size_t size) {
          // The lambda keeps this, so the object has to stay at one address for as long as
          // readAhead_ lives.
          return readAsAsked(handle, buffer, size);
      }) {}

Win32FileSystem::~Win32FileSystem() {
    // The modes go back first, while the table still leads to the native handles.
    for (const auto& [handle, mode] : savedConsoleModes_) {
        ::SetConsoleMode(handles_.find(handle), mode);
    }
    for (const auto& [handle, replacement] : replacements_->byHandle) {
        // A replacement that nobody closed is given up, not committed. This comes before the loop
        // below, which would otherwise close its file as an ordinary handle.
        abandonReplacement(replacement);
        handles_.remove(handle);
    }
    while (!handles_.empty()) {
        // Tries the numbers from 0 upwards until one yields a native handle, then starts again
        // while the table holds more. It ends only because the table's numbers are not negative.
        for (FileHandle handle = 0;; ++handle) {
            if (const HANDLE native = handles_.remove(handle); native != INVALID_HANDLE_VALUE) {
                ::CloseHandle(native);
                break;
            }
        }
    }
}

std::optional<std::wstring> Win32FileSystem::driveRoot(char drive) const {
    drive = upperAscii(drive);
    // A folder given for a letter comes before the host's drive of that letter, and serves even
    // where the host has no such drive.
    if (const auto given = drives_.find(drive); given != drives_.end()) {
        return wideText(given->second);
    }
    // The range is checked before the shift, which needs a bit from 0 to 25: A is bit 0 and C is
    // bit 2.
    if (drive < 'A' || drive > 'Z' || (::GetLogicalDrives() & (1u << (drive - 'A'))) == 0) {
        return std::nullopt;
    }
    return std::wstring{static_cast<wchar_t>(drive), L':', L'\\'};
}

HostEntry Win32FileSystem::lookUp(const std::string& resolvedName) {
    return lookUpOnHost(folders(), resolvedName);
}

// A drive other than the current one has its root as its current directory.
std::optional<std::string> Win32FileSystem::currentDirectory(char drive) {
    if (!driveRoot(drive)) {
        return std::nullopt;
    }
    return std::string();
}

// A working folder with no drive letter (a network share) leaves C: current.
char Win32FileSystem::currentDrive() {
    const std::wstring working = workingFolder();
    // Only an ASCII letter can be narrowed to char unchanged, hence the upper limit.
    if (working.size() >= 2 && working[1] == L':' && working[0] < 0x80) {
        return upperAscii(static_cast<char>(working[0]));
    }
    return 'C';
}

bool Win32FileSystem::relativeToWorkingFolder(char drive) {
    // Only letters are compared. A drive may stand for a folder that does not hold the working
    // folder, and workingFolderDepth then gives 0.
    return upperAscii(drive) == currentDrive();
}

std::size_t Win32FileSystem::workingFolderDepth(char drive) {
    const std::optional<std::wstring> root = driveRoot(drive);
    const std::optional<std::wstring> floor = root ? fullPathOf(*root) : std::nullopt;
    const std::optional<std::wstring> working = fullPathOf(workingFolder());
    if (!floor || !working) {
        return 0;
    }
    std::wstring prefix = *floor;
    dropTrailingSeparators(prefix);
    if (prefix.back() != L'\\') {
        prefix += L'\\';
    }
    if (!startsWithIgnoringCase(*working, prefix)) {
        return 0;
    }
    return componentsOf(bytesOfWide(std::wstring_view(*working).substr(prefix.size()))).size();
}

// Takes the handle over in either case: it goes into the table, or it is closed before the
// exception leaves, so callers have nothing to clean up.
OpenResult Win32FileSystem::opened(HANDLE native) {
    try {
        return {HostError::None, handles_.add(native)};
    } catch (const std::bad_alloc&) {
        ::CloseHandle(native);
        throw;
    }
}

OpenResult Win32FileSystem::openPath(const std::wstring& path, unsigned long access,
                                     unsigned long disposition, bool creating) {
    // The disposition alone decides whether a file is made; creating only names the request under
    // which an error is translated.
    const HANDLE native = ::CreateFileW(path.c_str(), access, shareAll, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (native == INVALID_HANDLE_VALUE) {
        return {lastHostError(creating ? Win32Request::Create : Win32Request::Open)};
    }
    return opened(native);
}

OpenResult Win32FileSystem::openForReading(const std::string& resolvedName) {
    const auto host = searchDrive(folders(), resolvedName);
    if (host.error != HostError::None) {
        return {host.error};
    }
    const OpenResult file = openPath(host.path, GENERIC_READ, OPEN_EXISTING, false);
    if (file.error != HostError::None) {
        return file;
    }
    // Opening reads nothing; the console is refused before anything is read there.
    const HANDLE native = handles_.find(file.handle);
    // Nothing has been saved or started for this handle yet, so taking it out of the table and
    // closing it is enough.
    if (isRunsTerminal(native)) {
        ::CloseHandle(handles_.remove(file.handle));
        return {HostError::AccessDenied};
    }
    // Other handles stay with readAsAsked: asking a pipe or a device for more than the caller
    // wants could wait, or take input too early.
    if (::GetFileType(native) == FILE_TYPE_DISK) {
        startReadingAhead(file.handle);
    }
    return file;
}

OpenResult Win32FileSystem::openForWriting(const std::string& resolvedName) {
    const auto host = searchDrive(folders(), resolvedName);
    if (host.error != HostError::None) {
        return {host.error};
    }
    if (isDeviceNamespace(host.path)) {
        return {HostError::AccessDenied};
    }
    return openPath(host.path, GENERIC_WRITE, OPEN_EXISTING, false);
}

OpenResult Win32FileSystem::create(const std::string& resolvedName) {
    const auto host = searchDrive(folders(), resolvedName);
    // A missing file is no failure here, since its path tells where to make it. Any other error
    // stops before the disk is touched.
    if (host.error != HostError::None && host.error != HostError::NotFound) {
        return {host.error};
    }
    if (isDeviceNamespace(host.path)) {
        return {HostError::AccessDenied};
    }
    // A file already there is emptied by this very call, before the first write.
    return openPath(host.path, GENERIC_WRITE, CREATE_ALWAYS, true);
}

// Gives a handle to write the new content through. The replacement takes effect when close commits
// it, and discard gives it up. The optional handle is one already open on the file to be replaced
// and is passed on to beginReplacement.
OpenResult Win32FileSystem::openForReplacement(const std::string& resolvedName,
                                               std::optional<FileHandle> replaced) {
    const auto host = searchDrive(folders(), resolvedName);
    if (host.error != HostError::None && host.error != HostError::NotFound) {
        return {host.error};
    }
    Win32Replacement replacement;
    const HANDLE checked = replaced ? handles_.find(*replaced) : nullptr;
    if (const HostError error = beginReplacement(host.path, checked, replacement);
        error != HostError::None) {
        return {error};
    }
    // Stays -1 until the table has taken the file, so the handler below can tell which of the two
    // insertions ran out of memory and whether a number must be removed.
    FileHandle handle = -1;
    try {
        handle = handles_.add(replacement.file);
        replacements_->byHandle.emplace(handle, replacement);
    } catch (const std::bad_alloc&) {
        abandonReplacement(replacement);  // no trace of it on the disk
        if (handle >= 0) {
            handles_.remove(handle);
        }
        throw;
    }
    return {HostError::None, handle};
}

// Windows counts no entries: only the bytes this user may still use.
std::optional<FreeRoom> Win32FileSystem::freeRoomFor(const std::string& resolvedName) {
    const auto host = searchDrive(folders(), resolvedName);
    if (host.error != HostError::None && host.error != HostError::NotFound) {
        return std::nullopt;
    }
    ULARGE_INTEGER available{};
    // Asked of the folder, since the file itself may not exist yet and the call wants a directory.
    if (!::GetDiskFreeSpaceExW(folderOf(host.path).c_str(), &available, nullptr, nullptr)) {
        return std::nullopt;
    }
    FreeRoom free;
    free.bytes = available.QuadPart;
    return free;
}

// A port Windows has no device for is not defined as a DOS device name at all.
bool Win32FileSystem::hasDevice(HostDevice device) {
    const wchar_t* name = portNameOf(device);
    wchar_t target[MAX_PATH];
    // Devices without a port name count as present and never reach the query, which would list all
    // device names if given null. The target text is not used, only whether there is one.
    return name == nullptr || ::QueryDosDeviceW(name, target, MAX_PATH) != 0;
}

// A few milliseconds, not the same for two runs that met, so that they part: another
// run's handle on the bulletin, or its replacement under way, is a sharing violation
// here for as long as it lasts.
void Win32FileSystem::pauseBeforeRetry(int attempt) {
    ::Sleep(1 + (::GetCurrentProcessId() / 4 + static_cast<DWORD>(attempt) * 7) % 10);
}

OpenResult Win32FileSystem::openDevice(HostDevice device, DeviceDirection direction) {
    const bool input = direction == DeviceDirection::Input;
    switch (device) {
        case HostDevice::Keyboard: {
            if (!input || !isRunsTerminal(::GetStdHandle(STD_INPUT_HANDLE))) {
                return {HostError::UnknownUnit};
            }
            // A handle of its own on the console, so that closing it leaves the process's standard
            // input open.
            const HANDLE native = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, 0, nullptr);
            if (native == INVALID_HANDLE_VALUE) {
                return {lastHostError(Win32Request::Device, true)};
            }
            return opened(native);
        }
        case HostDevice::ConsoleOut: {
            const HANDLE standard = ::GetStdHandle(STD_OUTPUT_HANDLE);
            HANDLE copy = INVALID_HANDLE_VALUE;
            // The copy can be closed like any other handle while the process keeps its standard
            // output. A process without one has null here, and a failed request gives the invalid
            // value.
            if (input || standard == nullptr || standard == INVALID_HANDLE_VALUE ||
                !::DuplicateHandle(::GetCurrentProcess(), standard, ::GetCurrentProcess(), &copy, 0,
                                   FALSE, DUPLICATE_SAME_ACCESS)) {
                return {HostError::UnknownUnit};
            }
            return opened(copy);
        }
        default:
            break;
    }
    const wchar_t* port = portNameOf(device);
    if (!port) {
        return {HostError::UnknownUnit};
    }
    const std::wstring path = std::wstring(L"\\\\.\\") + port;
    const DWORD access = input ? GENERIC_READ : GENERIC_WRITE;
    // A port is had by one program at a time.
    const HANDLE native = ::CreateFileW(path.c_str(), access, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (native == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A missing COM2 is thus an unknown unit, while a port in use by another program is
        // reported as a device error.
        return {isAbsent(error) ? HostError::UnknownUnit
                                : hostErrorOf(error, Win32Request::Device, true)};
    }
    return opened(native);
}

void Win32FileSystem::startReadingAhead(FileHandle handle) {
    const HANDLE native = handles_.find(handle);
    // The native handle itself is captured, not its number, so reading ahead has to stop before
    // that handle is closed; close keeps this order.
    readAhead_.start(handle, readAheadSize, [native](char* buffer, std::size_t size) {
        // Only disk files are started from openForReading, so the answer is known without asking
        // Windows.
        return readDirectly(native, buffer, size, [] { return false; });
    });
}

// A file that is not read ahead: one request of the host for each read.
TransferResult Win32FileSystem::readAsAsked(FileHandle handle, char* buffer, std::size_t size) {
    return readDirectly(handles_.find(handle), buffer, size,
                        [&] { return isCharacterDevice(handle); });
}

TransferResult Win32FileSystem::write(FileHandle handle, const char* bytes, std::size_t size) {
    const HANDLE native = handles_.find(handle);
    // A write of no bytes cuts the file, as in DOS: at position 40 in a file of 100 bytes, 40
    // remain. Pipes and devices report success with nothing done.
    if (size == 0) {
        // Only a disk file has a length to cut; the position is where it ends now.
        if (::GetFileType(native) == FILE_TYPE_DISK && !::SetEndOfFile(native)) {
            return {lastHostError(Win32Request::Write)};
        }
        return {};
    }
    DWORD count = 0;
    // Success does not mean that all went out: of 3 GiB at most 1 GiB is written, and the count
    // returned tells how much.
    if (!::WriteFile(native, bytes, static_cast<DWORD>(std::min(size, largestTransfer)), &count,
                     nullptr)) {
        // Kept before isCharacterDevice asks Windows about the handle, which may replace the last
        // error.
        const DWORD error = ::GetLastError();
        return {hostErrorOf(error, Win32Request::Write, isCharacterDevice(handle))};
    }
    return {HostError::None, count};
}

HostError Win32FileSystem::close(FileHandle handle) {
    if (const auto found = replacements_->byHandle.find(handle);
        found != replacements_->byHandle.end()) {
        // Moved out and removed from both tables before the commit, so that after a failed commit
        // neither a second close nor the destructor meets it again.
        const Win32Replacement replacement = std::move(found->second);
        replacements_->byHandle.erase(found);
        handles_.remove(handle);
        return commitReplacement(replacement);
    }
    // Both steps need the handle still open: the mode is set through it, and read-ahead reads from
    // it.
    restoreTerminal(handle);
    readAhead_.stop(handle);
    const HANDLE native = handles_.remove(handle);
    if (native == INVALID_HANDLE_VALUE) {
        return HostError::Other;  // not open: CloseHandle would take it for the process
    }
    if (!::CloseHandle(native)) {
        return lastHostError(Win32Request::Close);
    }
    return HostError::None;
}

void Win32FileSystem::discard(FileHandle handle) {
    if (const auto found = replacements_->byHandle.find(handle);
        found != replacements_->byHandle.end()) {
        abandonReplacement(found->second);
        replacements_->byHandle.erase(found);
        handles_.remove(handle);
        return;
    }
    // An ordinary file has nothing to take back: what was written stays, and an error in closing
    // is dropped.
    close(handle);
}

bool Win32FileSystem::isCharacterDevice(FileHandle handle) {
    return ::GetFileType(handles_.find(handle)) == FILE_TYPE_CHAR;
}

bool Win32FileSystem::isRegularFile(FileHandle handle) {
    return ::GetFileType(handles_.find(handle)) == FILE_TYPE_DISK;
}

std::optional<FileIdentity> Win32FileSystem::identityOf(FileHandle handle) {
    return identityOfNative(handles_.find(handle));
}

// A pipe would wait with nothing in it and its writer still there; the console with no
// input event come. Any other device cannot tell, and is said not to.
bool Win32FileSystem::readWouldWait(FileHandle handle) {
    const HANDLE native = handles_.find(handle);
    switch (::GetFileType(native)) {
        case FILE_TYPE_PIPE: {
            DWORD available = 0;
            // A failed peek counts as no wait: when the writer has gone, a read returns at once,
            // and readDirectly makes that the end of the input.
            return ::PeekNamedPipe(native, nullptr, 0, nullptr, &available, nullptr) &&
                   available == 0;
        }
        case FILE_TYPE_CHAR: {
            DWORD events = 0;
            // The count fails for a device that is not console input, which then gives false.
            return ::GetNumberOfConsoleInputEvents(native, &events) && events == 0;
        }
        default:
            return false;
    }
}

// The console's input without its line editing and echo, so that every key comes as
// it is typed. Console output is the console part's, which sets its modes itself; a
// port or a printer passes bytes unchanged as it is.
HostError Win32FileSystem::setRawMode(FileHandle handle) {
    const HANDLE native = handles_.find(handle);
    DWORD mode = 0;
    DWORD events = 0;
    // Counting input events works only on console input, so this also tells it from console
    // output, which is left as it is and reported as success.
    if (!isRunsTerminal(native) || !::GetNumberOfConsoleInputEvents(native, &events)) {
        return HostError::None;
    }
    if (!::GetConsoleMode(native, &mode) ||
        !::SetConsoleMode(native, mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT))) {
        return lastHostError(Win32Request::Device, true);
    }
    // emplace keeps a mode already saved, so a second call does not store the raw mode as the one
    // to restore.
    savedConsoleModes_.emplace(handle, mode);
    return HostError::None;
}

// Does nothing where no mode was saved, so close can call it for any handle. It has to run while
// the number is still in handles_.
void Win32FileSystem::restoreTerminal(FileHandle handle) {
    const auto saved = savedConsoleModes_.find(handle);
    if (saved == savedConsoleModes_.end()) {
        return;
    }
    ::SetConsoleMode(handles_.find(handle), saved->second);
    // Forgotten once restored, so the destructor does not set it again.
    savedConsoleModes_.erase(saved);
}

// Each letter is the host's own drive.
std::string_view drivesWithoutFolders() {
    return "each letter is the host's drive";
}

std::optional<std::string> hostFolderOf(const std::string& directory) {
    if (directory.empty()) {
        return std::nullopt;
    }
    // Made absolute now, so that the result holds even if the working folder changes later.
    std::optional<std::wstring> folder = fullPathOf(wideText(directory));
    if (!folder || !isFolder(*folder)) {
        return std::nullopt;
    }
    dropTrailingSeparators(*folder);
    return bytesOfWide(*folder);
}

}  // namespace fchron
