// Preloaded into fchron by the end-to-end tests, to hold open or break the moment a
// replaced bulletin is committed (its fsync, close and rename):
//   FCHRON_TEST_FSYNC_MARK   a file created when a regular file's fsync begins
//   FCHRON_TEST_FSYNC_DELAY  milliseconds that fsync then waits before it syncs
//   FCHRON_TEST_FAIL_COMMIT  "fsync", "close" or "rename": that step reports EIO (a
//                            close still releases the descriptor, as Linux does)
//   FCHRON_TEST_NO_TMPFILE   unnamed files (O_TMPFILE) are refused, as on a file
//                            system without them
//   FCHRON_TEST_FAIL_COPY    "fchmod" or "fsetxattr": copying the old bulletin's mode or
//                            attributes onto the new one fails, with the errno
//                            FCHRON_TEST_FAIL_ERRNO gives (a number; EIO without it)
//   FCHRON_TEST_FAIL_CREATE  a number: making the new bulletin beside the old one
//                            (O_TMPFILE, or O_CREAT with O_EXCL) fails with that errno
//   FCHRON_TEST_FAIL_OPEN    a path's ending: open(2) of a path that ends so fails with
//                            the errno FCHRON_TEST_FAIL_ERRNO gives
//   FCHRON_TEST_SWAP_IN      "fifo", "fifo-read" or "device": before open(2) for writing
//                            of a path that ends as FCHRON_TEST_SWAP_AT says, a FIFO (one
//                            this process also holds open for reading) or a link to
//                            /dev/zero takes that file's place, as between a look at the
//                            name and the opening
//   FCHRON_TEST_LINK_AT_RENAME  a path: just before the commit's rename, a symbolic link
//                            to it takes the bulletin's name (once)
//   FCHRON_TEST_NO_EXCHANGE  renameat2 is refused (EINVAL): a plain rename is made
//   FCHRON_TEST_RACED_LINK   "once" or "always": readlinkat finds no link (EINVAL), as
//                            when a file is swapped in for the link meanwhile
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

int lastSynced = -1;

bool failing(const char* step) {
    const char* chosen = std::getenv("FCHRON_TEST_FAIL_COMMIT");
    return chosen != nullptr && std::strcmp(chosen, step) == 0;
}

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool isRegular(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

void holdTheWindowOpen() {
    if (const char* mark = std::getenv("FCHRON_TEST_FSYNC_MARK")) {
        const int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
        }
    }
    if (const char* delay = std::getenv("FCHRON_TEST_FSYNC_DELAY")) {
        const long ms = std::atol(delay);
        timespec pause{ms / 1000, (ms % 1000) * 1000000L};
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
    }
}

int chosenErrno() {
    const char* number = std::getenv("FCHRON_TEST_FAIL_ERRNO");
    return number != nullptr ? std::atoi(number) : EIO;
}

// Whether the copy step fails, setting errno as asked.
bool copyFails(const char* step) {
    const char* chosen = std::getenv("FCHRON_TEST_FAIL_COPY");
    if (chosen == nullptr || std::strcmp(chosen, step) != 0) {
        return false;
    }
    errno = chosenErrno();
    return true;
}

bool endsWith(const char* path, const char* ending) {
    const std::size_t length = std::strlen(path);
    const std::size_t size = std::strlen(ending);
    return length >= size && std::strcmp(path + length - size, ending) == 0;
}

void swapIn(const char* path) {
    const char* what = std::getenv("FCHRON_TEST_SWAP_IN");
    const char* at = std::getenv("FCHRON_TEST_SWAP_AT");
    if (what == nullptr || at == nullptr || !endsWith(path, at)) {
        return;
    }
    unlink(path);
    if (std::strcmp(what, "device") == 0) {
        symlink("/dev/zero", path);
        return;
    }
    mkfifo(path, 0644);
    if (std::strcmp(what, "fifo-read") == 0) {
        static const auto realOpen = real<int (*)(const char*, int, ...)>("open");
        realOpen(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // held for the run
    }
}

}  // namespace

extern "C" int fchmod(int fd, mode_t mode) {
    static const auto realFchmod = real<int (*)(int, mode_t)>("fchmod");
    return copyFails("fchmod") ? -1 : realFchmod(fd, mode);
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    static const auto realFsetxattr =
        real<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    return copyFails("fsetxattr") ? -1 : realFsetxattr(fd, name, value, size, flags);
}

extern "C" int fsync(int fd) {
    static const auto realFsync = real<int (*)(int)>("fsync");
    if (!isRegular(fd)) {
        return realFsync(fd);
    }
    lastSynced = fd;
    holdTheWindowOpen();
    if (failing("fsync")) {
        errno = EIO;
        return -1;
    }
    return realFsync(fd);
}

extern "C" int close(int fd) {
    static const auto realClose = real<int (*)(int)>("close");
    const bool fail = fd == lastSynced && failing("close");
    if (fd == lastSynced) {
        lastSynced = -1;
    }
    const int result = realClose(fd);
    if (fail) {
        errno = EIO;
        return -1;
    }
    return result;
}

extern "C" int rename(const char* from, const char* to) {
    static const auto realRename = real<int (*)(const char*, const char*)>("rename");
    if (failing("rename")) {
        errno = EIO;
        return -1;
    }
    return realRename(from, to);
}

// A link swapped in after the last look at the name, as late as can be.
void linkInAt(int folder, const char* name) {
    static bool done = false;
    const char* target = std::getenv("FCHRON_TEST_LINK_AT_RENAME");
    if (target == nullptr || done) {
        return;
    }
    done = true;
    unlinkat(folder, name, 0);
    symlinkat(target, folder, name);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto realRenameat = real<int (*)(int, const char*, int, const char*)>("renameat");
    if (failing("rename")) {
        errno = EIO;
        return -1;
    }
    linkInAt(toFolder, to);
    return realRenameat(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) {
    static const auto realRenameat2 =
        real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (failing("rename")) {
        errno = EIO;
        return -1;
    }
    if (std::getenv("FCHRON_TEST_NO_EXCHANGE") != nullptr) {
        errno = EINVAL;  // as on a file system without it
        return -1;
    }
    linkInAt(toFolder, to);
    return realRenameat2(fromFolder, from, toFolder, to, flags);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    static const auto realOpenat = real<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    const bool making =
        (flags & O_TMPFILE) == O_TMPFILE || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
    if (const char* error = std::getenv("FCHRON_TEST_FAIL_CREATE"); error != nullptr && making) {
        errno = std::atoi(error);
        return -1;
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("FCHRON_TEST_NO_TMPFILE") != nullptr) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return realOpenat(folder, path, flags, mode);
}

extern "C" ssize_t readlinkat(int folder, const char* path, char* buffer, size_t size) {
    static const auto realReadlinkat =
        real<ssize_t (*)(int, const char*, char*, size_t)>("readlinkat");
    static bool raced = false;
    const char* race = std::getenv("FCHRON_TEST_RACED_LINK");
    if (race != nullptr && (std::strcmp(race, "always") == 0 || !raced)) {
        raced = true;
        errno = EINVAL;
        return -1;
    }
    return realReadlinkat(folder, path, buffer, size);
}

extern "C" int open(const char* path, int flags, ...) {
    static const auto realOpen = real<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    const char* ending = std::getenv("FCHRON_TEST_FAIL_OPEN");
    if ((flags & O_ACCMODE) == O_WRONLY) {
        swapIn(path);
    }
    if (ending != nullptr && endsWith(path, ending)) {
        errno = chosenErrno();
        return -1;
    }
    return realOpen(path, flags, mode);
}
