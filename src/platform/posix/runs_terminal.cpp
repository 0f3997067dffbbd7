/*
 * Tells the run's own terminals from other entries by comparing device numbers, not paths, so that
 * a terminal is recognised under any name that leads to it. The path and descriptor forms fetch a
 * stat record and hand it to the overload that compares. A lookup that fails there yields no
 * device, and so no match.
 */
#include "platform/posix/runs_terminal.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace fchron {

namespace {

std::optional<dev_t> terminalDeviceOf(int fd) {
    struct stat status {};
    if (::isatty(fd) != 1 || ::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
        return std::nullopt;
    }
    return status.st_rdev;
}

std::optional<dev_t> deviceNamed(const char* path) {
    struct stat status {};
    if (::stat(path, &status) != 0 || !S_ISCHR(status.st_mode)) {
        return std::nullopt;
    }
    return status.st_rdev;
}

// The controlling terminal as Linux gives it (the seventh field of /proc/self/stat,
// after the command's name in parentheses); none where the host has no such file.
std::optional<dev_t> controllingTerminal() {
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    char line[1024];
    const ssize_t count = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (count <= 0) {
        return std::nullopt;
    }
    line[count] = '\0';
    // The command's name may itself hold spaces and ')', so the fields are counted from the last
    // ')'. A terminal of 0 means the process has none.
    const char* nameEnd = std::strrchr(line, ')');
    unsigned long terminal = 0;
    if (!nameEnd || std::sscanf(nameEnd + 1, " %*c %*d %*d %*d %lu", &terminal) != 1 ||
        terminal == 0) {
        return std::nullopt;
    }
    // The minor number's bits lie on both sides of the major's: 0x108803 gives major 0x88 (136)
    // and minor 0x03 | 0x100 = 259.
    const auto major = static_cast<unsigned int>((terminal >> 8) & 0xfff);
    const auto minor = static_cast<unsigned int>((terminal & 0xff) | ((terminal >> 12) & 0xfff00));
    return makedev(major, minor);
}

}  // namespace

bool isRunsTerminal(const struct stat& status) {
    if (!S_ISCHR(status.st_mode)) {
        return false;
    }
    const dev_t device = status.st_rdev;
    // /dev/tty has a device number of its own, not that of the terminal behind it, so both are
    // compared. An empty optional equals no device.
    if (deviceNamed("/dev/tty") == device || controllingTerminal() == device) {
        return true;
    }
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (terminalDeviceOf(standard) == device) {
            return true;
        }
    }
    return false;
}

bool leadsToRunsTerminal(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && isRunsTerminal(status);
}

bool isRunsTerminal(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && isRunsTerminal(status);
}

}  // namespace fchron
