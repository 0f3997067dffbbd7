/*
 * Builds the ownership and permission texts used to explain a refused access, and finds the folder
 * on a path that stops a look-up. Each call asks the system afresh and keeps nothing.
 */
#include "platform/posix/ownership.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>

namespace fchron {

namespace {

std::string userName(uid_t uid) {
    const passwd* user = ::getpwuid(uid);
    return user && user->pw_name ? std::string(user->pw_name) : "uid " + std::to_string(uid);
}

std::string octalMode(mode_t mode) {
    // The mask 07777 leaves at most four octal digits, so they fit with the closing null.
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(mode & 07777));
    return text;
}

}  // namespace

std::string ownershipOf(const struct stat& status) {
    return "owner " + userName(status.st_uid) + ", mode " + octalMode(status.st_mode);
}

std::string ownershipAt(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? ownershipOf(status) : std::string();
}

std::string runsAsText() {
    return "uid " + std::to_string(::geteuid());
}

std::optional<std::string> firstUnsearchableFolder(const std::string& path) {
    // Starting at 1 skips the root: "/a/b/c" asks about "/a", then "/a/b", and not about the last
    // part.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::access(folder.c_str(), X_OK) != 0) {
            return folder;
        }
    }
    return std::nullopt;
}

}  // namespace fchron
