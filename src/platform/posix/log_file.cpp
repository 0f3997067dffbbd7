/*
 * Appends a line to a log file with one write call, and reports the outcome as text: empty on
 * success, else the reason. Each append opens, checks, writes and closes, so no descriptor
 * outlives the call. A separate helper makes a path absolute.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/log_file.h"
#include "platform/posix/retry_interrupted.h"

namespace fchron {

namespace {

constexpr mode_t logFileMode = 0644;

std::string notRegular() {
    return "not a regular file";
}

}  // namespace

std::string appendToLogFile(const std::string& path, std::string_view line) {
    struct stat before {};
    // A failed stat goes on to open(), since O_CREAT may still make the file.
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        return notRegular();
    }
    // Non-blocking and no controlling terminal: whatever took the name's place since
    // the look is not waited for, and is refused below before a byte is written.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
               logFileMode);
    if (fd < 0) {
        return std::strerror(errno);
    }
    struct stat opened {};
    std::string refusal;
    if (::fstat(fd, &opened) != 0) {
        refusal = std::strerror(errno);
    } else if (!S_ISREG(opened.st_mode)) {
        refusal = notRegular();
    } else {
        const ssize_t written =
            retryInterrupted([&] { return ::write(fd, line.data(), line.size()); });
        if (written < 0) {
            refusal = std::strerror(errno);
        } else if (static_cast<std::size_t>(written) != line.size()) {
            refusal = "short write";
        }
    }
    // The first failure is the one told: a close error counts only when nothing went wrong before
    // it.
    if (::close(fd) != 0 && refusal.empty()) {
        refusal = std::strerror(errno);
    }
    return refusal;
}

std::string absoluteHostPath(const std::string& path) {
    if (path.starts_with('/')) {
        return path;
    }
    char* working = ::getcwd(nullptr, 0);
    if (!working) {
        return path;
    }
    // getcwd(nullptr, 0) allocates its buffer, so the text is copied and the buffer freed.
    std::string folder(working);
    std::free(working);
    // In the folder "/" the path "a.log" becomes "/a.log", not "//a.log".
    return folder + (folder.ends_with('/') ? "" : "/") + path;
}

}  // namespace fchron
