#include "platform/posix/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <new>
#include <string_view>
#include <vector>

#include "platform/dos_name.h"
#include "platform/drive_search.h"
#include "platform/name_components.h"
#include "platform/posix/host_error.h"
#include "platform/posix/ownership.h"
#include "platform/posix/replacement.h"
#include "platform/posix/retry_interrupted.h"
#include "platform/posix/runs_terminal.h"

namespace fchron {

namespace {

// A replacement refused for what the file is, or because it is no longer the file
// checked, beside the host's own refusals.
HostError replacementErrorOf(int error, PosixRequest request = PosixRequest::Create) {
    switch (error) {
        case replacementOnlyInPlace:
            return HostError::AccessDenied;
        case replacementRefused:
            return HostError::SharingConflict;
        default:
            return hostErrorOf(error, request, false);
    }
}

// What beginning the replacement of the entry at a path would meet.
HostError replacementForecastFor(const std::string& path) {
    const int error = forecastReplacement(path).error;
    return error == 0 ? HostError::None : replacementErrorOf(error);
}

std::string joinPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

// A listing refused for want of memory is the run's out-of-memory failure.
HostError listingErrorOf(int error) {
    if (error == ENOMEM) {
        throw std::bad_alloc();
    }
    return hostErrorOf(error, PosixRequest::Open, false);
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folder that holds a host path.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool mayWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

bool mayMakeEntryIn(const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

HostEntry::Kind kindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return HostEntry::Kind::File;
    }
    if (S_ISDIR(mode)) {
        return HostEntry::Kind::Folder;
    }
    if (S_ISCHR(mode)) {
        return HostEntry::Kind::CharacterDevice;
    }
    if (S_ISFIFO(mode)) {
        return HostEntry::Kind::Fifo;
    }
    return S_ISBLK(mode) ? HostEntry::Kind::BlockDevice : HostEntry::Kind::Other;
}

// The host primitives of the name search: paths of bytes, separated by "/".
struct PosixFolders {
    using Path = std::string;
    static constexpr char separator = '/';

    const DriveFolders& drives;

    std::optional<Path> driveFolder(char drive) const {
        const auto found = drives.find(upperAscii(drive));
        return found == drives.end() ? std::nullopt : std::optional<Path>(found->second);
    }
    std::optional<Path> exactEntry(const Path& folder, const std::string& component) const {
        struct stat status {};
        if (::lstat(joinPath(folder, component).c_str(), &status) != 0) {
            return std::nullopt;
        }
        return component;
    }
    HostError listFolder(const Path& folder, const FolderVisit<Path>& visit) const {
        DIR* listing = ::opendir(folder.c_str());
        if (!listing) {
            return listingErrorOf(errno);
        }
        // readdir reports a failure only through errno, which must be clear before each call.
        const auto next = [listing] {
            errno = 0;
            return ::readdir(listing);
        };
        while (const dirent* entry = next()) {
            visit(entry->d_name, entry->d_name);
        }
        const int readError = errno;
        ::closedir(listing);
        return readError == 0 ? HostError::None : listingErrorOf(readError);
    }
    Path join(const Path& folder, const Path& name) const { return joinPath(folder, name); }
    Path hostNameOf(const std::string& component) const { return component; }
    FolderCheck checkFolder(const Path& path) const {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0 && errno == EACCES) {
            return FolderCheck::Unsearchable;
        }
        return S_ISDIR(status.st_mode) ? FolderCheck::Folder : FolderCheck::NoFolder;
    }

    std::optional<Path> workingFolder() const {
        char* working = ::getcwd(nullptr, 0);
        if (!working) {
            return std::nullopt;
        }
        std::string folder(working);
        std::free(working);
        return folder;
    }
    std::string bytesOf(const Path& path) const { return path; }
    bool mayMakeEntryIn(const Path& folder) const { return fchron::mayMakeEntryIn(folder); }
    // Nothing is forecast for a file not made yet: the folder's permission tells.
    HostError forecastNewFile(const Path&) const { return HostError::None; }
    std::string runsAs() const { return runsAsText(); }
    std::string ownershipAt(const Path& path) const { return fchron::ownershipAt(path); }
    void describe(const Path& path, HostEntry& entry) const;
};

void PosixFolders::describe(const Path& path, HostEntry& entry) const {
    struct stat status {};
    // A link is followed: it is the file it leads to that is read or replaced.
    if (::stat(path.c_str(), &status) != 0) {
        const std::optional<std::string> unsearchable =
            errno == EACCES ? firstUnsearchableFolder(path) : std::nullopt;
        if (unsearchable) {
            entry.kind = HostEntry::Kind::Refused;
            entry.hostPath = shownPath(*this, *unsearchable);
            entry.ownership = ownershipAt(*unsearchable);
            return;
        }
        entry.kind = HostEntry::Kind::Other;
        entry.openingError = hostErrorOf(errno, PosixRequest::Open, false);
        entry.replacementError = replacementForecastFor(path);
        return;
    }
    entry.kind = kindOf(status.st_mode);
    if (entry.kind == HostEntry::Kind::File) {
        entry.replacementError = replacementForecastFor(path);
    }
    entry.runsTerminal = isRunsTerminal(status);
    entry.size = static_cast<std::uint64_t>(status.st_size);
    entry.ownership = ownershipOf(status);
    entry.readable = ::access(path.c_str(), R_OK) == 0;
    entry.writable = mayWrite(path);
    entry.folderWritable = mayMakeEntryIn(folderOf(path));
    entry.device = static_cast<std::uint64_t>(status.st_dev);
    entry.inode = static_cast<std::uint64_t>(status.st_ino);
}

OpenResult openPath(const std::string& path, int flags, PosixRequest request) {
    constexpr mode_t ordinaryFile = 0666;  // narrowed by the umask
    const int fd = retryInterrupted(
        [&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, ordinaryFile); });
    if (fd < 0) {
        return {hostErrorOf(errno, request, false)};
    }
    return {HostError::None, fd};
}

// What stands at a path, links followed; -1 for nothing (or nothing the host shows).
mode_t fileTypeAt(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : static_cast<mode_t>(-1);
}

mode_t fileTypeOf(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? status.st_mode & S_IFMT : static_cast<mode_t>(-1);
}

// Opening for writing, never onto a disk's own blocks: looked at before the opening, so
// that nothing happens to a disk at all, and after it, in case the name changed between.
// A regular file, or none yet, is opened without waiting: a pipe, a socket or a device
// put at its name meanwhile would otherwise keep the run waiting for a reader or a
// carrier, and it is refused. A pipe or device named as such is opened as it is.
OpenResult openForWritingPath(const std::string& path, int flags, PosixRequest request) {
    const mode_t seen = fileTypeAt(path);
    if (seen == S_IFBLK) {
        return {HostError::AccessDenied};
    }
    const bool diskFile = seen == S_IFREG || seen == static_cast<mode_t>(-1);
    const OpenResult opened = openPath(path, flags | (diskFile ? O_NONBLOCK : 0), request);
    if (opened.error != HostError::None) {
        // ENXIO: a pipe without a reader came at the name.
        return diskFile && opened.error == HostError::UnknownUnit
                   ? OpenResult{HostError::AccessDenied}
                   : opened;
    }
    const mode_t found = fileTypeOf(opened.handle);
    if (found == S_IFBLK || (diskFile && found != S_IFREG)) {
        ::close(opened.handle);
        return {HostError::AccessDenied};
    }
    if (diskFile) {
        ::fcntl(opened.handle, F_SETFL, ::fcntl(opened.handle, F_GETFL) & ~O_NONBLOCK);
    }
    return opened;
}

// What kind of file a handle is open on; Other when the host cannot tell.
enum class FileKind { Regular, Directory, Other };

FileKind fileKindOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return FileKind::Other;
    }
    if (S_ISREG(status.st_mode)) {
        return FileKind::Regular;
    }
    return S_ISDIR(status.st_mode) ? FileKind::Directory : FileKind::Other;
}

// One read as asked. A refusal is reported as one of a character device when
// onCharacterDevice() says so, which is asked only then.
template <typename OnCharacterDevice>
TransferResult readDirectly(int fd, char* buffer, std::size_t size,
                            OnCharacterDevice onCharacterDevice) {
    const ssize_t count = retryInterrupted([&] { return ::read(fd, buffer, size); });
    if (count < 0) {
        const int error = errno;
        return {hostErrorOf(error, PosixRequest::Read, onCharacterDevice())};
    }
    return {HostError::None, static_cast<std::size_t>(count)};
}

OpenResult duplicate(int fd) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return {errno == EBADF ? HostError::UnknownUnit
                               : hostErrorOf(errno, PosixRequest::Device, true)};
    }
    return {HostError::None, copy};
}

OpenResult openDevicePath(const char* path, DeviceDirection direction) {
    // Without O_NONBLOCK a serial port waits for its carrier at opening.
    const int access = direction == DeviceDirection::Input ? O_RDONLY : O_WRONLY;
    const int fd =
        retryInterrupted([&] { return ::open(path, access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) {
        const int error = errno;
        const bool absent = error == ENOENT || error == ENXIO || error == ENODEV || error == EIO;
        return {absent ? HostError::UnknownUnit : hostErrorOf(error, PosixRequest::Device, true)};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {HostError::None, fd};
}

}  // namespace

struct PosixFileSystem::SavedTerminals {
    std::map<FileHandle, termios> byHandle;
};

struct PosixFileSystem::Replacements {
    std::map<FileHandle, PosixReplacement> byHandle;
};

PosixFileSystem::PosixFileSystem(DriveFolders drives)
    : savedTerminals_(std::make_unique<SavedTerminals>()),
      replacements_(std::make_unique<Replacements>()),
      drives_(std::move(drives)),
      readAhead_([this](FileHandle handle, char* buffer, std::size_t size) {
          return readAsAsked(handle, buffer, size);
      }) {
    drives_.try_emplace('C', "/");
}

PosixFileSystem::~PosixFileSystem() {
    for (const auto& [handle, saved] : savedTerminals_->byHandle) {
        ::tcsetattr(handle, TCSANOW, &saved);
    }
    for (const auto& [handle, replacement] : replacements_->byHandle) {
        abandonReplacement(replacement);
    }
}

HostEntry PosixFileSystem::lookUp(const std::string& resolvedName) {
    return lookUpOnHost(PosixFolders{drives_}, resolvedName);
}

// A drive other than the current one has its root as its current directory.
std::optional<std::string> PosixFileSystem::currentDirectory(char drive) {
    if (!drives_.contains(upperAscii(drive))) {
        return std::nullopt;
    }
    return std::string();
}

bool PosixFileSystem::relativeToWorkingFolder(char drive) {
    return upperAscii(drive) == currentDrive();
}

std::size_t PosixFileSystem::workingFolderDepth(char drive) {
    const auto folder = drives_.find(upperAscii(drive));
    char* working = ::getcwd(nullptr, 0);
    char* floor = folder == drives_.end() ? nullptr : ::realpath(folder->second.c_str(), nullptr);
    std::size_t depth = 0;
    if (working && floor) {
        const std::string_view inside(working);
        std::string prefix(floor);
        if (prefix.back() != '/') {
            prefix += '/';
        }
        if (inside.starts_with(prefix)) {
            depth = componentsOf(inside.substr(prefix.size())).size();
        }
    }
    std::free(working);
    std::free(floor);
    return depth;
}

OpenResult PosixFileSystem::openForReading(const std::string& resolvedName) {
    const auto host = searchDrive(PosixFolders{drives_}, resolvedName);
    if (host.error != HostError::None) {
        return {host.error};
    }
    // Looked at before the opening, so that the terminal is not even opened, and after
    // it, in case the name changed between.
    if (leadsToRunsTerminal(host.path)) {
        return {HostError::AccessDenied};
    }
    const OpenResult opened = openPath(host.path, O_RDONLY, PosixRequest::Open);
    if (opened.error != HostError::None) {
        return opened;
    }
    if (isRunsTerminal(opened.handle)) {
        ::close(opened.handle);
        return {HostError::AccessDenied};
    }
    switch (fileKindOf(opened.handle)) {
        case FileKind::Directory:
            // A directory opens read-only on this host, but it is no file.
            ::close(opened.handle);
            return {HostError::AccessDenied};
        case FileKind::Regular:
            startReadingAhead(opened.handle);
            break;
        case FileKind::Other:
            break;
    }
    return opened;
}

OpenResult PosixFileSystem::openForWriting(const std::string& resolvedName) {
    const auto host = searchDrive(PosixFolders{drives_}, resolvedName);
    if (host.error != HostError::None) {
        return {host.error};
    }
    return openForWritingPath(host.path, O_WRONLY, PosixRequest::Open);
}

OpenResult PosixFileSystem::create(const std::string& resolvedName) {
    const auto host = searchDrive(PosixFolders{drives_}, resolvedName);
    if (host.error != HostError::None && host.error != HostError::NotFound) {
        return {host.error};
    }
    return openForWritingPath(host.path, O_WRONLY | O_CREAT | O_TRUNC, PosixRequest::Create);
}

OpenResult PosixFileSystem::openForReplacement(const std::string& resolvedName,
                                               std::optional<FileHandle> replaced) {
    const auto host = searchDrive(PosixFolders{drives_}, resolvedName);
    if (host.error != HostError::None && host.error != HostError::NotFound) {
        return {host.error};
    }
    PosixReplacement replacement;
    if (const int error = beginReplacement(host.path, replaced.value_or(-1), replacement);
        error != 0) {
        return {replacementErrorOf(error)};
    }
    const FileHandle handle = replacement.descriptor;
    try {
        replacements_->byHandle.emplace(handle, std::move(replacement));
    } catch (const std::bad_alloc&) {
        abandonReplacement(replacement);  // no trace of it on the disk
        throw;
    }
    return {HostError::None, handle};
}

// A few milliseconds, not the same for two runs that met, so that they part.
void PosixFileSystem::pauseBeforeRetry(int attempt) {
    const long milliseconds = 1 + (::getpid() + attempt * 7) % 10;
    timespec pause{0, milliseconds * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

std::optional<FreeRoom> PosixFileSystem::freeRoomFor(const std::string& resolvedName) {
    const auto host = searchDrive(PosixFolders{drives_}, resolvedName);
    if (host.error != HostError::None && host.error != HostError::NotFound) {
        return std::nullopt;
    }
    struct statvfs room {};
    if (::statvfs(folderOf(host.path).c_str(), &room) != 0) {
        return std::nullopt;
    }
    // What is kept back for the superuser is the superuser's to use.
    const bool privileged = ::geteuid() == 0;
    FreeRoom free;
    free.bytes = static_cast<std::uint64_t>(privileged ? room.f_bfree : room.f_bavail) *
                 static_cast<std::uint64_t>(room.f_frsize);
    free.files = static_cast<std::uint64_t>(privileged ? room.f_ffree : room.f_favail);
    free.filesCounted = room.f_files != 0;  // a file system without a count reports none
    return free;
}

namespace {

// The device files the serial ports and printers are opened by.
const char* devicePathOf(HostDevice device) {
    switch (device) {
        case HostDevice::Serial1:
            return "/dev/ttyS0";
        case HostDevice::Serial2:
            return "/dev/ttyS1";
        case HostDevice::Printer1:
            return "/dev/lp0";
        case HostDevice::Printer2:
            return "/dev/lp1";
        case HostDevice::Printer3:
            return "/dev/lp2";
        default:
            return nullptr;  // the terminal and standard output
    }
}

}  // namespace

bool PosixFileSystem::hasDevice(HostDevice device) {
    const char* path = devicePathOf(device);
    struct stat status {};
    return path == nullptr || (::stat(path, &status) == 0 && S_ISCHR(status.st_mode));
}

OpenResult PosixFileSystem::openDevice(HostDevice device, DeviceDirection direction) {
    const bool input = direction == DeviceDirection::Input;
    switch (device) {
        case HostDevice::Keyboard:
            if (!input || ::isatty(STDIN_FILENO) != 1) {
                return {HostError::UnknownUnit};
            }
            return duplicate(STDIN_FILENO);
        case HostDevice::ConsoleOut:
            if (input) {
                return {HostError::UnknownUnit};
            }
            return duplicate(STDOUT_FILENO);
        default:
            return openDevicePath(devicePathOf(device), direction);
    }
}

void PosixFileSystem::startReadingAhead(FileHandle handle) {
    readAhead_.start(handle, readAheadSize, [handle](char* buffer, std::size_t size) {
        return readDirectly(handle, buffer, size, [] { return false; });
    });
}

// A file that is not read ahead: one request of the host for each read.
TransferResult PosixFileSystem::readAsAsked(FileHandle handle, char* buffer, std::size_t size) {
    return readDirectly(handle, buffer, size, [&] { return isCharacterDevice(handle); });
}

TransferResult PosixFileSystem::write(FileHandle handle, const char* bytes, std::size_t size) {
    if (size == 0) {
        return {cutAtPosition(handle)};
    }
    const ssize_t count = retryInterrupted([&] { return ::write(handle, bytes, size); });
    if (count < 0) {
        return {hostErrorOf(errno, PosixRequest::Write, isCharacterDevice(handle))};
    }
    return {HostError::None, static_cast<std::size_t>(count)};
}

HostError PosixFileSystem::cutAtPosition(FileHandle handle) {
    struct stat status {};
    if (::fstat(handle, &status) != 0) {
        return hostErrorOf(errno, PosixRequest::Write, false);
    }
    if (!S_ISREG(status.st_mode)) {
        return HostError::None;  // only a disk file has a length to cut
    }
    const off_t position = ::lseek(handle, 0, SEEK_CUR);
    if (position < 0 || retryInterrupted([&] { return ::ftruncate(handle, position); }) != 0) {
        return hostErrorOf(errno, PosixRequest::Write, false);
    }
    return HostError::None;
}

HostError PosixFileSystem::close(FileHandle handle) {
    if (const auto found = replacements_->byHandle.find(handle);
        found != replacements_->byHandle.end()) {
        const PosixReplacement replacement = std::move(found->second);
        replacements_->byHandle.erase(found);
        const int error = commitReplacement(replacement);
        return error == 0 ? HostError::None : replacementErrorOf(error, PosixRequest::Close);
    }
    restoreTerminal(handle);
    readAhead_.stop(handle);
    // The descriptor is gone after close() whatever it reports, EINTR included.
    if (::close(handle) != 0 && errno != EINTR) {
        return hostErrorOf(errno, PosixRequest::Close, false);
    }
    return HostError::None;
}

void PosixFileSystem::discard(FileHandle handle) {
    if (const auto found = replacements_->byHandle.find(handle);
        found != replacements_->byHandle.end()) {
        abandonReplacement(found->second);
        replacements_->byHandle.erase(found);
        return;
    }
    close(handle);
}

bool PosixFileSystem::isRegularFile(FileHandle handle) {
    return isDiskFile(handle);
}

std::optional<FileIdentity> PosixFileSystem::identityOf(FileHandle handle) {
    struct stat status {};
    if (::fstat(handle, &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

bool PosixFileSystem::isCharacterDevice(FileHandle handle) {
    struct stat status {};
    return ::fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

HostError PosixFileSystem::setRawMode(FileHandle handle) {
    if (::isatty(handle) != 1) {
        return HostError::None;  // other devices pass bytes unchanged as they are
    }
    termios saved{};
    if (::tcgetattr(handle, &saved) != 0) {
        return hostErrorOf(errno, PosixRequest::Device, true);
    }
    termios raw = saved;
    ::cfmakeraw(&raw);
    // A terminal read from shows the screen's output as well, so its output side
    // stays as the screen has it.
    if ((::fcntl(handle, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        raw.c_oflag = saved.c_oflag;
    }
    if (retryInterrupted([&] { return ::tcsetattr(handle, TCSANOW, &raw); }) != 0) {
        return hostErrorOf(errno, PosixRequest::Device, true);
    }
    savedTerminals_->byHandle.emplace(handle, saved);
    return HostError::None;
}

void PosixFileSystem::restoreTerminal(FileHandle handle) {
    const auto saved = savedTerminals_->byHandle.find(handle);
    if (saved == savedTerminals_->byHandle.end()) {
        return;
    }
    retryInterrupted([&] { return ::tcsetattr(handle, TCSANOW, &saved->second); });
    savedTerminals_->byHandle.erase(saved);
}

// C: is the host's root; no other letter is a drive.
std::string_view drivesWithoutFolders() {
    return "C: is /";
}

std::optional<std::string> hostFolderOf(const std::string& directory) {
    if (directory.empty() || !isFolder(directory)) {
        return std::nullopt;
    }
    std::string folder = directory;
    if (folder.front() != '/') {
        char* working = ::getcwd(nullptr, 0);
        if (!working) {
            return std::nullopt;
        }
        folder = joinPath(working, folder);
        std::free(working);
    }
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

}  // namespace fchron
