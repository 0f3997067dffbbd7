#include "platform/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/runs_terminal.h"

namespace fchron {

namespace {

HostFileContents failed(int error) {
    return {{}, std::strerror(error)};
}

// The keyboard and screen of the program are never read as a file.
HostFileContents runsTerminal() {
    return {{}, "it is the terminal fchron runs on"};
}

}  // namespace

HostFileContents readHostFile(const std::string& path, std::size_t limit) {
    if (leadsToRunsTerminal(path)) {
        return runsTerminal();
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return failed(errno);
    }
    if (isRunsTerminal(fd)) {
        ::close(fd);
        return runsTerminal();
    }
    HostFileContents contents;
    char block[65536];
    for (;;) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            const int error = errno;
            ::close(fd);
            return failed(error);
        }
        if (count == 0) {
            break;
        }
        if (contents.bytes.size() + static_cast<std::size_t>(count) > limit) {
            ::close(fd);
            return {{}, {}, true};
        }
        contents.bytes.append(block, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return contents;
}

}  // namespace fchron
