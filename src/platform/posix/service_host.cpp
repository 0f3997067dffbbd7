/*
 * Answers questions about the host through POSIX calls: the running program's path, a path with
 * its links resolved and a file owner's name, with nullopt where the path lookup fails.
 */
#include "platform/service_host.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fchron {

std::string serviceUnitsRefusal() {
    return {};
}

std::optional<std::string> runningProgramPath() {
    std::vector<char> path(4096);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long target without an error, so a result that fills the buffer counts as
    // cut: 4095 bytes is the longest accepted.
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
    // An owner without an account entry gives 0 and a null result; the user number then stands in
    // for the name.
    if (::getpwuid_r(entry.st_uid, &user, names.data(), names.size(), &found) == 0 && found) {
        return std::string(found->pw_name);
    }
    return std::to_string(entry.st_uid);
}

}  // namespace fchron
