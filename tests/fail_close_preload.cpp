// Preloaded into fchron by the end-to-end tests: closing the caller log reports an
// I/O error, as a failing disk would. The descriptor is still released, as Linux
// always does.
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool isCallerLog(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) {
        return false;
    }
    target[n] = '\0';
    const char* base = std::strrchr(target, '/');
    return base != nullptr && strcasecmp(base + 1, "callers.log") == 0;
}

}  // namespace

extern "C" int close(int fd) {
    using CloseFunction = int (*)(int);
    static const CloseFunction realClose =
        reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
    const bool fail = isCallerLog(fd);
    const int result = realClose(fd);
    if (fail) {
        errno = EIO;
        return -1;
    }
    return result;
}
