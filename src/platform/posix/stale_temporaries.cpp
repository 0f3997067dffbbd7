/*
 * Clears a folder of the temporary files that killed runs left behind. Each entry is first matched
 * by name, then by its stat record, and last against the descriptors listed under /proc. An entry
 * that fails a test, or cannot be examined, stays. Those that pass are collected during the
 * listing and unlinked after it.
 */
#include "platform/posix/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

namespace fchron::posix {

namespace {

constexpr std::size_t suffixLetters = 6;

bool isNameLetter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// A file some process has open: one of its descriptors leads to it. Only the processes
// this run may look into are seen.
bool heldOpen(const struct stat& file) {
    DIR* processes = ::opendir("/proc");
    if (!processes) {
        return true;  // nothing can be known: it may be
    }
    bool held = false;
    while (const dirent* process = ::readdir(processes)) {
        if (!std::isdigit(static_cast<unsigned char>(process->d_name[0]))) {
            continue;
        }
        const std::string descriptors = std::string("/proc/") + process->d_name + "/fd";
        DIR* open = ::opendir(descriptors.c_str());
        // The process has ended meanwhile or belongs to another user: it is passed over, and does
        // not count as holding the file.
        if (!open) {
            continue;
        }
        while (const dirent* descriptor = ::readdir(open)) {
            struct stat status {};
            const std::string path = descriptors + "/" + descriptor->d_name;
            // stat follows the descriptor's link to the open file itself, so device and inode
            // identify it whatever name it was opened by. The dot test skips "." and "..".
            if (descriptor->d_name[0] != '.' && ::stat(path.c_str(), &status) == 0 &&
                status.st_dev == file.st_dev && status.st_ino == file.st_ino) {
                held = true;
                break;
            }
        }
        ::closedir(open);
        if (held) {
            break;
        }
    }
    ::closedir(processes);
    return held;
}

// A link is judged as itself, not by its target, and so is no regular file. A file exactly 60
// seconds old stays, as does one dated in the future. The walk through /proc costs the most and
// comes last, for entries that passed all else.
bool isStale(int folder, const char* entry, std::time_t now) {
    struct stat status {};
    return ::fstatat(folder, entry, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid() && status.st_nlink == 1 &&
           now - status.st_mtime > staleTemporaryAge && !heldOpen(status);
}

}  // namespace

bool isTemporaryNameFor(std::string_view entry, std::string_view name) {
    const auto matches = [entry](std::string_view base) {
        // The exact length is checked first, which keeps the indexing below in range: for
        // "UPLOAD.BBS" it is 1 + 10 + 1 + 6 = 18.
        const std::size_t size = 1 + base.size() + 1 + suffixLetters;
        if (entry.size() != size || entry[0] != '.' || entry.substr(1, base.size()) != base ||
            entry[1 + base.size()] != '.') {
            return false;
        }
        for (const char c : entry.substr(size - suffixLetters)) {
            if (!isNameLetter(c)) {
                return false;
            }
        }
        return true;
    };
    return matches(name) || matches("fchron");
}

void removeStaleTemporaries(int folder, const std::string& name, std::time_t now) {
    // Opening "." anew gives a readable descriptor even where `folder` was opened with O_PATH,
    // which cannot be listed. The stream takes this one over and closes it, while the caller's
    // stays open.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) {
        return;  // a folder that may be searched but not listed keeps what it has
    }
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    // Names are copied because readdir may reuse its entry, and removal waits so that the folder
    // does not change under its own listing.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(entries)) {
        if (isTemporaryNameFor(entry->d_name, name) && isStale(folder, entry->d_name, now)) {
            stale.emplace_back(entry->d_name);
        }
    }
    ::closedir(entries);
    for (const std::string& entry : stale) {
        ::unlinkat(folder, entry.c_str(), 0);
    }
}

}  // namespace fchron::posix
