/*
 * Reads a host file whole up to a limit, replaces one whole, and forecasts whether a replacement
 * would be refused. A replacement runs through beginReplacement, writeWhole and commitReplacement
 * in that order, with abandonReplacement in place of the commit when the write fails. The two
 * replacement functions answer with the reason for a refusal, or with an empty string when there
 * is none.
 */
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/replacement.h"
#include "platform/posix/runs_terminal.h"
#include "platform/posix/whole_write.h"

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
    // Asked by path first, so that the terminal is not even opened; the second check asks about
    // the descriptor, which is what the name really led to.
    if (leadsToRunsTerminal(path)) {
        return runsTerminal();
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        HostFileContents refused = failed(errno);
        refused.missing = errno == ENOENT;
        return refused;
    }
    if (isRunsTerminal(fd)) {
        ::close(fd);
        return runsTerminal();
    }
    HostFileContents contents;
    char block[65536];
    for (;;) {
        const ssize_t count = ::read(fd, block, sizeof block);
        // A signal that interrupts the read before any byte arrives is no failure, so the same
        // read is made again.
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
        // Compared before the block is appended, so the contents never grow past the limit. With a
        // limit of 100, a file of 100 bytes is returned and one of 101 gives no bytes, only the
        // third field set.
        if (contents.bytes.size() + static_cast<std::size_t>(count) > limit) {
            ::close(fd);
            return {{}, {}, true};
        }
        contents.bytes.append(block, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return contents;
}

namespace {

std::string replacementRefusal(int error) {
    switch (error) {
        case replacementOnlyInPlace:
            return "it can only be written in place, and fchron replaces it whole";
        case replacementRefused:
            return "it changed while fchron was writing it";
        default:
            return std::strerror(error);
    }
}

}  // namespace

std::string replaceHostFile(const std::string& path, std::string_view bytes) {
    // The file there now is the one replaced: only a regular file, or none where there is
    // none; a folder, a link or a device in the way is never written through.
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode)) {
        return "it is not a regular file";
    }
    // The name may have changed since the lstat: O_NOFOLLOW makes the open fail on a link, and
    // O_NONBLOCK keeps it from waiting on a FIFO. ENOENT is let through with old at -1, the case
    // of a new file.
    const int old = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (old < 0 && errno != ENOENT) {
        return std::strerror(errno);
    }
    PosixReplacement replacement;
    int error = beginReplacement(path, old, replacement);
    if (old >= 0) {
        ::close(old);
    }
    if (error != 0) {
        return replacementRefusal(error);
    }
    error = writeWhole(replacement.descriptor, bytes);
    if (error != 0) {
        abandonReplacement(replacement);
        return std::strerror(error);
    }
    error = commitReplacement(replacement);
    return error == 0 ? std::string() : replacementRefusal(error);
}

std::string forecastHostReplacement(const std::string& path) {
    const ReplacementForecast forecast = forecastReplacement(path);
    if (forecast.error != 0) {
        return replacementRefusal(forecast.error);
    }
    if (!forecast.exists) {
        // A new file: its folder must take one.
        const std::size_t slash = path.find_last_of('/');
        // "history.jsonl" gives ".", "/history.jsonl" gives "/", and "/srv/history.jsonl" gives
        // "/srv".
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
        if (::access(folder.c_str(), W_OK | X_OK) != 0) {
            return std::strerror(errno);
        }
    }
    return {};
}

}  // namespace fchron
