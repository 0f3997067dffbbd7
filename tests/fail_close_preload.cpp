// Preloaded into fchron by the end-to-end tests: closing the caller log reports an
// I/O error, as a failing disk would. The descriptor is still released, as Linux
// always does.
#include <dlfcn.h>

#include <cerrno>

#include "caller_log_descriptor.h"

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
