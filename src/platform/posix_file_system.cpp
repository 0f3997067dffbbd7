/*
 * Serves DOS-style file and device requests with POSIX calls. A resolved name on drive C is walked
 * from the host's root, one component at a time, to a host path, which is then opened; devices are
 * opened by fixed paths or duplicated from the standard streams. Each refusal is turned from errno
 * into a HostError that also depends on the request. Two tables keyed by descriptor, readAhead_
 * and savedTerminals_, hold state for open handles. The host reuses descriptor numbers, so a
 * handle must be closed through close(), which clears both entries first.
 */
#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

namespace fchron {

namespace {

// What a request was doing when the host refused it: the same errno can mean a
// full directory on creation and a full disk on writing.
enum class Request { Open, Create, Read, Write, Close, Device };

// Some codes need more than errno to be told apart: ENOSPC is DirectoryFull on Create, DiskFull on
// Write, and on any other request falls through to the general answer at the end. For a character
// device that general answer is DeviceFailure, otherwise Other.
HostError errorOf(int error, Request request, bool characterDevice) {
    switch (error) {
        case ENOENT:
            return HostError::NotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return HostError::PathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
            return HostError::AccessDenied;
        case EAGAIN:
        case EBUSY:
        case ETXTBSY:
            return HostError::SharingConflict;
        case EMFILE:
        case ENFILE:
            return HostError::NoFreeHandle;
        case EROFS:
            return HostError::WriteProtected;
        case ENXIO:
        case ENODEV:
            return HostError::UnknownUnit;
        case ENOMEDIUM:
            return HostError::NotReady;
        case EMEDIUMTYPE:
            return HostError::WrongMedium;
        case EIO:
            return HostError::DeviceFailure;
        case ENOSPC:
        case EDQUOT:
        case EMLINK:
        case EFBIG:
            // EFBIG concerns a file's size and so never means a full directory; EMLINK concerns
            // directory entries and so never means a full disk.
            if (request == Request::Create && error != EFBIG) {
                return HostError::DirectoryFull;
            }
            if (request == Request::Write && error != EMLINK) {
                return HostError::DiskFull;
            }
            break;
        case ETIMEDOUT:
            if (characterDevice) {
                return HostError::NotReady;
            }
            break;
        default:
            break;
    }
    return characterDevice ? HostError::DeviceFailure : HostError::Other;
}

// Repeats a call for as long as a signal interrupts it. The call must report failure by a negative
// result with errno set; on return errno is still that of the last attempt, so callers can
// translate it.
template <typename Call>
auto retryInterrupted(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) {
        result = call();
    }
    return result;
}

// Changes only a to z, whatever the locale; the bytes of a UTF-8 name beyond ASCII pass unchanged.
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upperAscii(x) == upperAscii(y);
           });
}

bool isForbiddenInName(char c) {
    constexpr std::string_view forbidden = "\"+,:;<=>[]|\\/";
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would count
    // as control characters.
    return static_cast<unsigned char>(c) < 0x20 || forbidden.find(c) != std::string_view::npos;
}

// A host name as a DOS name would stand for it: upper case, eight characters,
// a dot and three ("bulletins" is BULLETIN.S). Names a DOS name can never be
// (.profile, a.b.c) have none.
std::optional<std::string> dosFormOf(std::string_view hostName) {
    if (hostName.empty() || hostName.front() == '.') {
        return std::nullopt;
    }
    std::string form;
    int baseLength = 0;
    int extensionLength = 0;
    bool hasDot = false;
    for (const char c : hostName) {
        if (isForbiddenInName(c)) {
            return std::nullopt;
        }
        // A second dot rules the name out, and the dot put in after eight characters counts as the
        // first: "longfilename.txt" reaches LONGFILE.NAM, then meets its own dot and has no DOS
        // form.
        if (c == '.') {
            if (hasDot) {
                return std::nullopt;
            }
            hasDot = true;
            form += '.';
            continue;
        }
        if (!hasDot) {
            if (baseLength < 8) {
                ++baseLength;
                form += upperAscii(c);
                continue;
            }
            hasDot = true;
            form += '.';
        }
        // Further extension characters are dropped, so "document.text" gives DOCUMENT.TEX.
        if (extensionLength < 3) {
            ++extensionLength;
            form += upperAscii(c);
        }
    }
    return form;
}

// The directory must not be empty, since its last character is read. The root already ends in a
// slash and gets no second one.
std::string joinPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

// The entry of a host directory that a component of a resolved name stands for.
std::optional<std::string> findEntry(const std::string& directory, const std::string& component) {
    // An entry spelled exactly as asked wins over every other match and saves reading the
    // directory. lstat() does not follow links, so a link whose target is gone still counts as an
    // entry.
    struct stat status {};
    if (::lstat(joinPath(directory, component).c_str(), &status) == 0) {
        return component;
    }
    // A directory that cannot be listed gives the same answer as one without a match.
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) {
        return std::nullopt;
    }
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // The DOS form is in upper case and is compared as it is, so a component in lower case can
        // match only through the first test.
        if (equalIgnoringCase(name, component) || dosFormOf(name) == component) {
            matches.emplace_back(name);
        }
    }
    ::closedir(listing);
    if (matches.empty()) {
        return std::nullopt;
    }
    // Several entries may match, and readdir() promises no order. Taking the smallest by byte
    // value makes the choice repeatable: "readme" finds README before Readme, as capitals sort
    // first.
    return *std::min_element(matches.begin(), matches.end());
}

// Both slashes separate, and leading, trailing or repeated ones yield no empty components:
// "\DOCS\\A.TXT" gives DOCS and A.TXT.
std::vector<std::string> componentsOf(std::string_view path) {
    std::vector<std::string> components;
    std::string current;
    for (const char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) {
                components.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it is emptied before it is used
                // again.
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        components.push_back(std::move(current));
    }
    return components;
}

// The path is filled in for None and NotFound; create() relies on the latter.
struct HostPath {
    HostError error = HostError::None;  // NotFound: the path is where the file would be made
    std::string path{};
};

// Resolves a name against what is on the disk. With a host folder /docs that lacks the file,
// "C:\DOCS\NEW.TXT" first finds "docs", then fails on the last component and gives NotFound with
// "/docs/NEW.TXT". What follows the colon is always taken from the root, so the name must be
// complete; "C:\" alone gives "/".
HostPath hostPathOf(const std::string& resolvedName) {
    if (resolvedName.size() < 2 || resolvedName[1] != ':' || upperAscii(resolvedName[0]) != 'C') {
        return {HostError::PathNotFound};
    }
    const std::vector<std::string> components = componentsOf(resolvedName.substr(2));
    std::string path = "/";
    for (std::size_t i = 0; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
        const std::optional<std::string> entry = findEntry(path, components[i]);
        if (!entry) {
            // Only a missing last component can still be created; a missing folder on the way is
            // PathNotFound.
            return {last ? HostError::NotFound : HostError::PathNotFound,
                    joinPath(path, components[i])};
        }
        path = joinPath(path, *entry);
        struct stat status {};
        // stat() follows links, so a link to a directory can be passed through, while a plain file
        // in mid-path ends the walk.
        if (!last && (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
            return {HostError::PathNotFound};
        }
    }
    return {HostError::None, path};
}

// Opens a host path for the three file requests. O_CLOEXEC keeps the descriptor from programs the
// process may start, and O_NOCTTY keeps a terminal opened by name from becoming the controlling
// one. The mode matters only together with O_CREAT.
OpenResult openPath(const std::string& path, int flags, Request request) {
    constexpr mode_t ordinaryFile = 0666;  // narrowed by the umask
    const int fd = retryInterrupted(
        [&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, ordinaryFile); });
    if (fd < 0) {
        return {errorOf(errno, request, false)};
    }
    return {HostError::None, fd};
}

// What kind of file a handle is open on; Other when the host cannot tell.
enum class FileKind { Regular, Directory, Other };

FileKind kindOf(int fd) {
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
        // Kept before onCharacterDevice() runs, whose own host call may change errno.
        const int error = errno;
        return {errorOf(error, Request::Read, onCharacterDevice())};
    }
    // A count of 0 is the end of the file, not an error, and fewer bytes than asked for may come.
    return {HostError::None, static_cast<std::size_t>(count)};
}

// Gives the caller a descriptor of its own, so that closing the handle leaves the standard stream
// open. EBADF means that the stream itself is closed, which is reported as a missing unit.
OpenResult duplicate(int fd) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return {errno == EBADF ? HostError::UnknownUnit : errorOf(errno, Request::Device, true)};
    }
    return {HostError::None, copy};
}

OpenResult openDevicePath(const char* path, DeviceDirection direction) {
    // Without O_NONBLOCK a serial port waits for its carrier at opening.
    const int access = direction == DeviceDirection::Input ? O_RDONLY : O_WRONLY;
    // O_NONBLOCK serves the opening alone and is taken off again below, so that later reads and
    // writes wait for the device.
    const int fd =
        retryInterrupted([&] { return ::open(path, access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) {
        const int error = errno;
        // These codes mean that no usable device is behind the path. They are caught here because
        // errorOf() would give NotFound for ENOENT and DeviceFailure for EIO.
        const bool absent = error == ENOENT || error == ENXIO || error == ENODEV || error == EIO;
        return {absent ? HostError::UnknownUnit : errorOf(error, Request::Device, true)};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {HostError::None, fd};
}

}  // namespace

// Handles closed through close() have left the table already, so this puts back just the terminals
// still in raw mode.
PosixFileSystem::~PosixFileSystem() {
    for (const auto& [handle, saved] : savedTerminals_) {
        ::tcsetattr(handle, TCSANOW, &saved);
    }
}

std::optional<std::string> PosixFileSystem::currentDirectory(char drive) {
    if (upperAscii(drive) != 'C') {
        return std::nullopt;
    }
    char* working = ::getcwd(nullptr, 0);
    if (!working) {
        return std::nullopt;
    }
    std::string directory(working);
    std::free(working);
    directory.erase(0, directory.find_first_not_of('/'));
    std::replace(directory.begin(), directory.end(), '/', '\\');
    return directory;
}

OpenResult PosixFileSystem::openForReading(const std::string& resolvedName) {
    const HostPath host = hostPathOf(resolvedName);
    if (host.error != HostError::None) {
        return {host.error};
    }
    const OpenResult opened = openPath(host.path, O_RDONLY, Request::Open);
    if (opened.error != HostError::None) {
        return opened;
    }
    // The kind is asked of the open descriptor rather than the path, so it describes the very file
    // that was opened, even if the name has changed hands since.
    switch (kindOf(opened.handle)) {
        case FileKind::Directory:
            // A directory opens read-only on this host, but it is no file.
            ::close(opened.handle);
            return {HostError::AccessDenied};
        case FileKind::Regular:
            // Only regular files are read ahead; a device or pipe could keep a larger read waiting
            // for bytes nobody asked for.
            startReadingAhead(opened.handle);
            break;
        case FileKind::Other:
            break;
    }
    return opened;
}

// Neither creates nor truncates: a missing file is NotFound, and an existing one keeps its
// contents, with writing starting at its first byte.
OpenResult PosixFileSystem::openForWriting(const std::string& resolvedName) {
    const HostPath host = hostPathOf(resolvedName);
    if (host.error != HostError::None) {
        return {host.error};
    }
    return openPath(host.path, O_WRONLY, Request::Open);
}

OpenResult PosixFileSystem::create(const std::string& resolvedName) {
    const HostPath host = hostPathOf(resolvedName);
    // NotFound is no failure here, as it comes with the path at which to make the file. When the
    // walk finds an entry, its own spelling is used and O_TRUNC empties that file instead of
    // making a second one that differs only in case.
    if (host.error != HostError::None && host.error != HostError::NotFound) {
        return {host.error};
    }
    return openPath(host.path, O_WRONLY | O_CREAT | O_TRUNC, Request::Create);
}

OpenResult PosixFileSystem::openDevice(HostDevice device, DeviceDirection direction) {
    const bool input = direction == DeviceDirection::Input;
    switch (device) {
        case HostDevice::Keyboard:
            // The keyboard exists only while standard input is a terminal; with input redirected
            // from a file or pipe it is an unknown unit.
            if (!input || ::isatty(STDIN_FILENO) != 1) {
                return {HostError::UnknownUnit};
            }
            return duplicate(STDIN_FILENO);
        // Unlike the keyboard, output needs no terminal, so it follows a redirection of standard
        // output.
        case HostDevice::ConsoleOut:
            if (input) {
                return {HostError::UnknownUnit};
            }
            return duplicate(STDOUT_FILENO);
        case HostDevice::Serial1:
            return openDevicePath("/dev/ttyS0", direction);
        case HostDevice::Serial2:
            return openDevicePath("/dev/ttyS1", direction);
        case HostDevice::Printer1:
            return openDevicePath("/dev/lp0", direction);
        case HostDevice::Printer2:
            return openDevicePath("/dev/lp1", direction);
        case HostDevice::Printer3:
            return openDevicePath("/dev/lp2", direction);
    }
    // Reached only by a value outside the cases above.
    return {HostError::UnknownUnit};
}

void PosixFileSystem::startReadingAhead(FileHandle handle) {
    try {
        // Replaces any entry left under the same number, so that a new file is never read through
        // the state of an earlier one.
        readAhead_.insert_or_assign(
            handle, ReadAhead(readAheadSize, [handle](char* buffer, std::size_t size) {
                // The answer is fixed at false because openForReading() calls this for regular
                // files alone.
                return readDirectly(handle, buffer, size, [] { return false; });
            }));
    } catch (const std::bad_alloc&) {
        // Without the storage the file is read as asked, a block a request.
    }
}

TransferResult PosixFileSystem::read(FileHandle handle, char* buffer, std::size_t size) {
    // Once a handle has an entry, its reads must all go this way: the descriptor's own position
    // may be ahead of what the caller has received.
    if (const auto ahead = readAhead_.find(handle); ahead != readAhead_.end()) {
        return ahead->second.read(buffer, size);
    }
    return readDirectly(handle, buffer, size, [&] { return isCharacterDevice(handle); });
}

TransferResult PosixFileSystem::write(FileHandle handle, const char* bytes, std::size_t size) {
    // A write of no bytes is the request to set the file's length to the current position, so it
    // must not reach ::write().
    if (size == 0) {
        return {cutAtPosition(handle)};
    }
    const ssize_t count = retryInterrupted([&] { return ::write(handle, bytes, size); });
    if (count < 0) {
        return {errorOf(errno, Request::Write, isCharacterDevice(handle))};
    }
    // The host may take fewer bytes than given; the count goes back to the caller, and nothing
    // here writes the rest.
    return {HostError::None, static_cast<std::size_t>(count)};
}

// Makes the current position the end of the file. At position 40 a file of 100 bytes keeps its
// first 40; at position 120 it grows to 120, the gap reading as zeros.
HostError PosixFileSystem::cutAtPosition(FileHandle handle) {
    struct stat status {};
    if (::fstat(handle, &status) != 0) {
        return errorOf(errno, Request::Write, false);
    }
    if (!S_ISREG(status.st_mode)) {
        return HostError::None;  // only a disk file has a length to cut
    }
    const off_t position = ::lseek(handle, 0, SEEK_CUR);
    if (position < 0 || retryInterrupted([&] { return ::ftruncate(handle, position); }) != 0) {
        return errorOf(errno, Request::Write, false);
    }
    return HostError::None;
}

HostError PosixFileSystem::close(FileHandle handle) {
    // Both steps come before ::close(): the terminal can be set only through an open descriptor,
    // and once the number is free a new file may get it and must not meet the old entries.
    restoreTerminal(handle);
    readAhead_.erase(handle);
    // The descriptor is gone after close() whatever it reports, EINTR included.
    if (::close(handle) != 0 && errno != EINTR) {
        return errorOf(errno, Request::Close, false);
    }
    return HostError::None;
}

bool PosixFileSystem::isCharacterDevice(FileHandle handle) {
    struct stat status {};
    // A handle that the host cannot describe counts as no character device.
    return ::fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

// Switches a terminal to raw mode and keeps its earlier settings for restoreTerminal() and the
// destructor. They are noted only after the change has succeeded, so a refusal leaves nothing to
// undo.
HostError PosixFileSystem::setRawMode(FileHandle handle) {
    if (::isatty(handle) != 1) {
        return HostError::None;  // other devices pass bytes unchanged as they are
    }
    termios saved{};
    if (::tcgetattr(handle, &saved) != 0) {
        return errorOf(errno, Request::Device, true);
    }
    termios raw = saved;
    ::cfmakeraw(&raw);
    // A terminal read from shows the screen's output as well, so its output side
    // stays as the screen has it.
    if ((::fcntl(handle, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        raw.c_oflag = saved.c_oflag;
    }
    if (retryInterrupted([&] { return ::tcsetattr(handle, TCSANOW, &raw); }) != 0) {
        return errorOf(errno, Request::Device, true);
    }
    // emplace() keeps an entry that is already there. On a second call for the same handle the
    // settings just read are the raw ones, and storing them would lose the original state.
    savedTerminals_.emplace(handle, saved);
    return HostError::None;
}

void PosixFileSystem::restoreTerminal(FileHandle handle) {
    const auto saved = savedTerminals_.find(handle);
    // Handles never put in raw mode have no entry, so close() can call this for every handle.
    if (saved == savedTerminals_.end()) {
        return;
    }
    retryInterrupted([&] { return ::tcsetattr(handle, TCSANOW, &saved->second); });
    // Dropped whether or not the terminal took the settings, so neither a later call nor the
    // destructor applies them to a reused number.
    savedTerminals_.erase(saved);
}

}  // namespace fchron
