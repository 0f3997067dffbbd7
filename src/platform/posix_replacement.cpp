#include "platform/posix_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace fchron {

namespace {

// As many links as the kernel itself follows before it reports ELOOP.
constexpr int maxLinkHops = 40;
constexpr std::string_view uniqueSuffix = ".XXXXXX";

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// The file a path names once its symbolic links are followed: replacing a link itself
// would leave the file it points to as it was. The file need not exist.
int followLinks(std::string path, std::string& target) {
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = std::move(path);
            return 0;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) {
            return errno;
        }
        link.resize(static_cast<std::size_t>(length));
        path = link.starts_with('/') ? link : folderOf(path) + "/" + link;
    }
    return ELOOP;
}

// ".UPLOAD.BBS.a8Zq3x" beside UPLOAD.BBS; a name too long for that gets a short one.
std::string temporaryPattern(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    std::string name = target.substr(slash + 1);
    if (name.size() + 1 + uniqueSuffix.size() > NAME_MAX) {
        name = "fchron";
    }
    return target.substr(0, slash + 1) + "." + name + std::string(uniqueSuffix);
}

// The replaced file's permission bits, owner and group; a new file gets the mode a
// created file gets (0666 narrowed by the umask). Owner and group come first, since
// changing them clears the set-user-ID and set-group-ID bits.
void takeModeOf(const std::string& target, int descriptor) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor, 0666 & ~mask);
        return;
    }
    // Only a privileged process may give a file away; others may still set the group.
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0 &&
        ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Where the host allows neither, the new file keeps this process's owner.
    }
    ::fchmod(descriptor, old.st_mode & 07777);
}

// The rename itself on the disk, so that a crash just after it does not bring the old
// file back. Only a help: the bulletin is whole either way.
void syncFolder(const std::string& path) {
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace

int beginReplacement(const std::string& path, PosixReplacement& replacement) {
    std::string target;
    if (const int error = followLinks(path, target); error != 0) {
        return error;
    }
    std::string temporary = temporaryPattern(target);
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return errno;
    }
    takeModeOf(target, descriptor);
    replacement = PosixReplacement{descriptor, std::move(temporary), std::move(target)};
    return 0;
}

int commitReplacement(const PosixReplacement& replacement) {
    int error = 0;
    while (::fsync(replacement.descriptor) != 0) {
        if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    // The descriptor is gone after close() whatever it reports, EINTR included.
    if (::close(replacement.descriptor) != 0 && errno != EINTR && error == 0) {
        error = errno;
    }
    if (error == 0 &&
        ::rename(replacement.temporaryPath.c_str(), replacement.targetPath.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(replacement.temporaryPath.c_str());
        return error;
    }
    syncFolder(replacement.targetPath);
    return 0;
}

void abandonReplacement(const PosixReplacement& replacement) {
    ::close(replacement.descriptor);
    ::unlink(replacement.temporaryPath.c_str());
}

}  // namespace fchron
