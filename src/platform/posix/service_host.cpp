#include "platform/service_host.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/posix/replacement.h"

namespace fchron {

namespace {

std::string refusalText(int error) {
    switch (error) {
        case replacementOnlyInPlace:
            return "it can only be written in place (a mount point, or another user's file in "
                   "a shared sticky folder)";
        case replacementRefused:
            return "it was changed meanwhile";
        default:
            return std::strerror(error);
    }
}

// Every byte written, a write cut short by a signal taken up again.
int writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

std::string serviceUnitsRefusal() {
    return {};
}

std::optional<std::string> runningProgramPath() {
    std::vector<char> path(4096);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) == path.size()) {
        return std::nullopt;
    }
    return std::string(path.data(), static_cast<std::size_t>(length));
}

std::optional<std::string> canonicalHostPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        return std::nullopt;
    }
    std::string canonical(resolved);
    std::free(resolved);
    return canonical;
}

std::optional<std::string> ownerNameOf(const std::string& path) {
    struct stat entry {};
    if (::stat(path.c_str(), &entry) != 0) {
        return std::nullopt;
    }
    std::vector<char> names(16384);
    struct passwd user {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(entry.st_uid, &user, names.data(), names.size(), &found) == 0 && found) {
        return std::string(found->pw_name);
    }
    return std::to_string(entry.st_uid);
}

std::string replaceHostFile(const std::string& path, std::string_view bytes) {
    struct stat entry {};
    int replaced = -1;
    if (::lstat(path.c_str(), &entry) == 0) {
        if (!S_ISREG(entry.st_mode)) {
            return "it is not a regular file";
        }
        replaced = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (replaced < 0) {
            return std::strerror(errno);
        }
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    }
    PosixReplacement replacement;
    int error = beginReplacement(path, replaced, replacement);
    if (replaced >= 0) {
        ::close(replaced);
    }
    if (error != 0) {
        return refusalText(error);
    }
    if ((error = writeAll(replacement.descriptor, bytes)) != 0) {
        abandonReplacement(replacement);
        return std::strerror(error);
    }
    error = commitReplacement(replacement);
    return error == 0 ? std::string() : refusalText(error);
}

}  // namespace fchron
