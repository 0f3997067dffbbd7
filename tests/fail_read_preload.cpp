// Preloaded into fchron by the end-to-end tests: the caller log cannot be read from
// the byte offset in FCHRON_TEST_UNREADABLE_FROM on, as at a bad sector. A read that
// starts there fails with EIO; one that would run over it delivers the bytes before it.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "caller_log_descriptor.h"

namespace {

off_t unreadableFrom() {
    const char* setting = std::getenv("FCHRON_TEST_UNREADABLE_FROM");
    return setting ? static_cast<off_t>(std::strtoll(setting, nullptr, 10)) : -1;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    static const ReadFunction realRead = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    static const off_t badPlace = unreadableFrom();
    if (badPlace >= 0 && isCallerLog(fd)) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= badPlace) {
            errno = EIO;
            return -1;
        }
        size = std::min(size, static_cast<size_t>(badPlace - at));
    }
    return realRead(fd, buffer, size);
}
