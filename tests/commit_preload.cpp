// Preloaded into fchron by the end-to-end tests, to hold open or break the moment a
// replaced bulletin is committed (its fsync, close and rename):
//   FCHRON_TEST_FSYNC_MARK   a file created when a regular file's fsync begins
//   FCHRON_TEST_FSYNC_DELAY  milliseconds that fsync then waits before it syncs
//   FCHRON_TEST_FAIL_COMMIT  "fsync", "close" or "rename": that step reports EIO (a
//                            close still releases the descriptor, as Linux does)
//   FCHRON_TEST_NO_TMPFILE   unnamed files (O_TMPFILE) are refused, as on a file
//                            system without them
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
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

}  // namespace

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

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto realRenameat = real<int (*)(int, const char*, int, const char*)>("renameat");
    if (failing("rename")) {
        errno = EIO;
        return -1;
    }
    return realRenameat(fromFolder, from, toFolder, to);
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
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("FCHRON_TEST_NO_TMPFILE") != nullptr) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return realOpenat(folder, path, flags, mode);
}
