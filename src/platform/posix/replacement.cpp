#include "platform/posix/replacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/posix/retry_interrupted.h"
#include "platform/posix/stale_temporaries.h"
#include "platform/posix/temporary_file_removal.h"

namespace fchron {

namespace {

// As many links as the kernel itself follows before it reports ELOOP.
constexpr int maxLinkHops = 40;
constexpr int maxNameTries = 100;
constexpr std::string_view nameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

void closeQuietly(int descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

// A folder kept open only to make, find and rename entries in.
int openFolder(int base, const std::string& path) {
    return ::openat(base, path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// "a/b/c" -> "a/b" and "c"; "/c" -> "/" and "c"; "c" -> "" and "c".
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
        return;
    }
    folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    name = path.substr(slash + 1);
}

// The kernel's protected-symlinks rule: in a sticky folder that everyone may write, a
// link is followed only when it belongs to this run's user or to the folder's owner.
// Anyone could have put it there.
bool mayFollowLink(int folder, const struct stat& link) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) {
        return false;
    }
    const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

// The file a path names once its symbolic links are followed, as the folder open on
// `folder` and the name in it: replacing a link itself would leave the file it points
// to as it was. The file need not exist; `entry` says whether it does.
int findFinalEntry(const std::string& path, PosixReplacement& found, bool& exists,
                   struct stat& entry) {
    std::string folderPath;
    splitPath(path, folderPath, found.name);
    found.folder = openFolder(AT_FDCWD, folderPath);
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        if (found.folder < 0) {
            return errno;
        }
        if (found.name.empty() || found.name == "." || found.name == "..") {
            return EISDIR;
        }
        if (::fstatat(found.folder, found.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            exists = false;
            return errno == ENOENT ? 0 : errno;
        }
        if (!S_ISLNK(entry.st_mode)) {
            exists = true;
            return 0;
        }
        if (!mayFollowLink(found.folder, entry)) {
            return replacementRefused;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length =
            ::readlinkat(found.folder, found.name.c_str(), link.data(), link.size());
        if (length < 0) {
            // No link any more (EINVAL), or no entry: it changed since the look above,
            // which the caller's next try sees afresh.
            return errno == EINVAL || errno == ENOENT ? replacementRefused : errno;
        }
        link.resize(static_cast<std::size_t>(length));
        splitPath(link, folderPath, found.name);
        const int next = openFolder(link.starts_with('/') ? AT_FDCWD : found.folder, folderPath);
        ::close(found.folder);
        found.folder = next;
    }
    return ELOOP;
}

// The file can only be written where it is: a rename over a mount point is refused
// (EBUSY), and so is one in a sticky folder over another user's file in a folder that
// is not this run's (EPERM).
bool onlyInPlace(int folder, int replaced, const struct stat& old) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) {
        return false;
    }
    struct statx mount {};
    const bool mountRoot = ::statx(replaced, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &mount) == 0 &&
                           (mount.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                           (mount.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    const uid_t user = ::geteuid();
    const bool stickyForeign =
        (status.st_mode & S_ISVTX) != 0 && user != 0 && old.st_uid != user && status.st_uid != user;
    return mountRoot || status.st_dev != old.st_dev || stickyForeign;
}

// ".UPLOAD.BBS.a8Zq3x" beside UPLOAD.BBS; a name too long for that gets a short one.
std::string temporaryNameFor(std::string name) {
    constexpr std::size_t suffixSize = 7;  // ".a8Zq3x"
    if (name.size() + 1 + suffixSize > NAME_MAX) {
        name = "fchron";
    }
    unsigned char random[suffixSize - 1];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
        const auto seed = static_cast<unsigned long>(std::time(nullptr)) ^
                          (static_cast<unsigned long>(::getpid()) << 8) ^
                          reinterpret_cast<std::uintptr_t>(&name);
        for (std::size_t i = 0; i < sizeof random; ++i) {
            random[i] = static_cast<unsigned char>(seed >> (i * 5));
        }
    }
    std::string temporary = "." + name + ".";
    for (const unsigned char byte : random) {
        temporary += nameLetters[byte % nameLetters.size()];
    }
    return temporary;
}

// An unnamed new file in the folder, where the host makes one and it can be given a
// name later through /proc; -1 with errno 0 where it cannot.
int openUnnamed(int folder) {
    const int descriptor = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        const int error = errno;
        errno = error == EOPNOTSUPP || error == EISDIR || error == EINVAL ? 0 : error;
        return -1;
    }
    if (::access("/proc/self/fd", X_OK) != 0) {
        ::close(descriptor);
        errno = 0;
        return -1;
    }
    return descriptor;
}

int openNamed(PosixReplacement& replacement) {
    for (int attempt = 0; attempt < maxNameTries; ++attempt) {
        replacement.temporaryName = temporaryNameFor(replacement.name);
        const int descriptor = retryInterrupted([&] {
            return ::openat(replacement.folder, replacement.temporaryName.c_str(),
                            O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
        });
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    errno = EEXIST;
    return -1;
}

// Created with 0666, the kernel applies the umask and the folder's default ACL: the new
// file gets what any program's new file gets there.
int openNewFile(PosixReplacement& replacement) {
    replacement.descriptor = openUnnamed(replacement.folder);
    if (replacement.descriptor >= 0) {
        replacement.unnamed = true;
        replacement.temporaryName = temporaryNameFor(replacement.name);
    } else if (errno == 0) {
        replacement.descriptor = openNamed(replacement);
    }
    if (replacement.descriptor < 0) {
        return errno;
    }
    posix::TemporaryFileRemoval::arm(replacement.folder, replacement.temporaryName);
    return 0;
}

// Whether the new file holds an attribute as the old one has it already: one the kernel
// gives every new file there (a security label) need not be set, nor may it be.
bool holdsAlready(int descriptor, const char* name, const std::vector<char>& value) {
    std::vector<char> held(value.size() + 1);
    const ssize_t size = ::fgetxattr(descriptor, name, held.data(), held.size());
    return size == static_cast<ssize_t>(value.size()) &&
           std::equal(value.begin(), value.end(), held.begin());
}

// The extended attributes the host lists for the old file, its ACL
// (system.posix_acl_access) among them. Each must reach the new file: without its ACL,
// a file's group bits alone would decide who reads it. Returns the errno of the first
// one that cannot.
int copyExtendedAttributes(int from, int to) {
    try {
        const ssize_t listSize = ::flistxattr(from, nullptr, 0);
        if (listSize <= 0) {
            return listSize < 0 && errno != ENOTSUP ? errno : 0;
        }
        std::vector<char> names(static_cast<std::size_t>(listSize));
        const ssize_t listed = ::flistxattr(from, names.data(), names.size());
        if (listed < 0) {
            return errno;  // ERANGE: one came meanwhile; the next run sees it
        }
        std::vector<char> value;
        for (ssize_t at = 0; at < listed;) {
            const char* name = names.data() + at;
            at += static_cast<ssize_t>(std::char_traits<char>::length(name)) + 1;
            const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
            value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
            const ssize_t got = size < 0 ? -1 : ::fgetxattr(from, name, value.data(), value.size());
            if (got < 0 && errno == ENODATA) {
                continue;  // removed since the listing
            }
            if (got < 0) {
                return errno;
            }
            value.resize(static_cast<std::size_t>(got));
            if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
                const int error = errno;
                if (!holdsAlready(to, name, value)) {
                    return error;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    return 0;
}

// A refusal of the new file's attributes that no later run would meet otherwise: this
// run may not set them at all. The old file is then written where it stands, which
// keeps them; any other refusal (a full disk, a failing one) ends the replacement.
int attributeRefusal(int error) {
    return error == EPERM || error == EACCES || error == ENOTSUP ? replacementOnlyInPlace : error;
}

// The replaced file's owner and group, attributes and exact mode. Owner and group come
// first, since changing them clears the set-user-ID and set-group-ID bits; the mode
// comes last, since an ACL set changes the mode's group bits (they hold its mask).
// Whatever cannot be copied stops the replacement: the new file is never open to more
// than the old one.
int takeAttributesOf(int replaced, const struct stat& old, int descriptor) {
    // Only a privileged process may give a file away; others may still set the group.
    // Where the host allows neither, the new file keeps this process's owner, which can
    // write the old file anyway; but the old file's group bits must not go to another
    // group.
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0 &&
        ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0 &&
        (old.st_mode & S_IRWXG) != 0) {
        return attributeRefusal(errno);
    }
    if (const int error = copyExtendedAttributes(replaced, descriptor); error != 0) {
        return attributeRefusal(error);
    }
    if (::fchmod(descriptor, old.st_mode & 07777) != 0) {
        return attributeRefusal(errno);
    }
    return 0;
}

// What stands at the name by the time of the rename may be replaced: the file checked,
// another run's bulletin, or nothing. A symbolic link (or anything else) put there
// meanwhile means that someone is pointing the run elsewhere: nothing is replaced.
bool mayReplace(const struct stat& status) {
    return S_ISREG(status.st_mode);
}

bool mayRenameOver(const PosixReplacement& replacement) {
    struct stat status {};
    if (::fstatat(replacement.folder, replacement.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) !=
        0) {
        return errno == ENOENT;
    }
    return mayReplace(status);
}

// Where the kernel and the file system offer it, the new file and whatever stands at the
// name change places in one step, and what then stands at the temporary name is looked
// at: a link swapped in at any moment before is put back, untouched, and nothing is
// replaced. The old file, now under the temporary name, is removed. Returns 0,
// replacementRefused or the errno; nothing where there is no such exchange.
std::optional<int> exchangeWithFile(const PosixReplacement& replacement) {
    const char* temporary = replacement.temporaryName.c_str();
    const char* name = replacement.name.c_str();
    if (::renameat2(replacement.folder, temporary, replacement.folder, name, RENAME_EXCHANGE) !=
        0) {
        if (errno != ENOENT) {
            return errno == ENOSYS || errno == EINVAL ? std::nullopt : std::optional<int>(errno);
        }
        // No file at the name: the new file takes it, unless one came meanwhile.
        if (::renameat2(replacement.folder, temporary, replacement.folder, name,
                        RENAME_NOREPLACE) == 0) {
            return 0;
        }
        if (errno == EINVAL) {
            return std::nullopt;
        }
        return errno == EEXIST ? replacementRefused : errno;
    }
    struct stat status {};
    const bool gone = ::fstatat(replacement.folder, temporary, &status, AT_SYMLINK_NOFOLLOW) != 0;
    if (gone || mayReplace(status)) {
        ::unlinkat(replacement.folder, temporary, 0);
        return 0;
    }
    ::renameat2(replacement.folder, temporary, replacement.folder, name, RENAME_EXCHANGE);
    return replacementRefused;
}

int renameOverFile(const PosixReplacement& replacement) {
    if (!mayRenameOver(replacement)) {
        return replacementRefused;
    }
    if (const std::optional<int> exchanged = exchangeWithFile(replacement)) {
        return *exchanged;
    }
    if (::renameat(replacement.folder, replacement.temporaryName.c_str(), replacement.folder,
                   replacement.name.c_str()) != 0) {
        return errno;
    }
    return 0;
}

// An unnamed new file gets its temporary name, once its bytes are on the disk.
int giveName(const PosixReplacement& replacement) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", replacement.descriptor);
    if (::linkat(AT_FDCWD, self, replacement.folder, replacement.temporaryName.c_str(),
                 AT_SYMLINK_FOLLOW) != 0) {
        return errno;
    }
    return 0;
}

int syncToDisk(int descriptor) {
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// The rename itself on the disk, so that a crash just after it does not bring the old
// file back. Only a help: the file is whole either way.
void syncFolder(int folder) {
    const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable >= 0) {
        ::fsync(readable);
        ::close(readable);
    }
}

void endReplacement(const PosixReplacement& replacement, bool named) {
    if (named) {
        ::unlinkat(replacement.folder, replacement.temporaryName.c_str(), 0);
    }
    posix::TemporaryFileRemoval::disarm();
    closeQuietly(replacement.folder);
}

}  // namespace

int beginReplacement(const std::string& path, int replaced, PosixReplacement& replacement) {
    PosixReplacement made;
    bool exists = false;
    struct stat entry {};
    int error = findFinalEntry(path, made, exists, entry);
    struct stat old {};
    if (error == 0 && replaced >= 0) {
        if (::fstat(replaced, &old) != 0) {
            error = errno;
        } else if (!exists || entry.st_dev != old.st_dev || entry.st_ino != old.st_ino) {
            error = replacementRefused;
        } else if (onlyInPlace(made.folder, replaced, old)) {
            error = replacementOnlyInPlace;
        }
    } else if (error == 0 && exists) {
        error = replacementRefused;  // a file came where there was none
    }
    if (error == 0) {
        try {
            posix::removeStaleTemporaries(made.folder, made.name, std::time(nullptr));
        } catch (const std::bad_alloc&) {
            // They wait for the next run.
        }
        error = openNewFile(made);
    }
    if (error == 0 && replaced >= 0) {
        error = takeAttributesOf(replaced, old, made.descriptor);
        if (error != 0) {
            closeQuietly(made.descriptor);
            endReplacement(made, !made.unnamed);
            return error;
        }
    }
    if (error != 0) {
        closeQuietly(made.folder);
        return error;
    }
    replacement = std::move(made);
    return 0;
}

ReplacementForecast forecastReplacement(const std::string& path) {
    PosixReplacement found;
    ReplacementForecast forecast;
    struct stat entry {};
    forecast.error = findFinalEntry(path, found, forecast.exists, entry);
    if (forecast.error == 0 && forecast.exists) {
        // The entry itself, without opening the file: onlyInPlace asks of a handle.
        const int handle =
            ::openat(found.folder, found.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (handle < 0) {
            forecast.error = errno;
        } else if (onlyInPlace(found.folder, handle, entry)) {
            forecast.error = replacementOnlyInPlace;
        } else if (::faccessat(found.folder, ".", W_OK | X_OK, 0) != 0) {
            forecast.error = errno;  // the new file could not be made beside it
        }
        closeQuietly(handle);
    }
    closeQuietly(found.folder);
    return forecast;
}

int commitReplacement(const PosixReplacement& replacement) {
    int error = syncToDisk(replacement.descriptor);
    bool named = !replacement.unnamed;
    if (error == 0 && replacement.unnamed) {
        error = giveName(replacement);
        named = error == 0;
    }
    // Held open until it has the file's name: a new file with a name that no process
    // holds is one a killed run left (removeStaleTemporaries).
    const int holder = ::fcntl(replacement.descriptor, F_DUPFD_CLOEXEC, 0);
    // The descriptor is gone after close() whatever it reports, EINTR included.
    if (::close(replacement.descriptor) != 0 && errno != EINTR && error == 0) {
        error = errno;
    }
    if (error == 0) {
        error = renameOverFile(replacement);
        named = error != 0;
    }
    if (error == 0) {
        syncFolder(replacement.folder);
    }
    endReplacement(replacement, named);
    closeQuietly(holder);
    return error;
}

void abandonReplacement(const PosixReplacement& replacement) {
    ::close(replacement.descriptor);
    endReplacement(replacement, !replacement.unnamed);
}

}  // namespace fchron
