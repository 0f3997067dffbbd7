/*
 * Breaks host paths into folder-and-name steps, and matches reported names without regard to ASCII
 * letter case. Each path goes through addEntriesOf, which takes its starting folder from
 * rootLength and then walks the parts, adding steps to one list shared by all the paths. That
 * shared list is what lets a step common to two paths be kept once, in the order first met.
 */
#include "platform/watched_entries.h"

#include <algorithm>

namespace fchron {

namespace {

bool isSeparator(char c, std::string_view separators) {
    return separators.find(c) != std::string_view::npos;
}

// Where the first part below the root begins, and the root as a folder's path: "/"
// on POSIX, "C:\\" or "\\\\server\\share\\" on Windows; "." for a relative path.
std::size_t rootLength(std::string_view path, std::string_view separators) {
    // A second separator is what marks a Windows host: with "/" alone, "C:" is an ordinary name.
    const bool windows = separators.size() > 1;
    if (windows && path.size() >= 2 && isSeparator(path[0], separators) &&
        isSeparator(path[1], separators)) {
        // A share: the server and the share's name are its root.
        std::size_t at = 2;
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !isSeparator(path[at], separators)) {
                ++at;
            }
            if (at < path.size()) {
                ++at;
            }
        }
        // For "\\\\server\\share\\bbs" this is 15, just past the separator after the share.
        return at;
    }
    if (windows && path.size() >= 2 && path[1] == ':') {
        return path.size() >= 3 && isSeparator(path[2], separators) ? 3 : 2;
    }
    return !path.empty() && isSeparator(path[0], separators) ? 1 : 0;
}

void addEntriesOf(std::string_view path, std::string_view separators,
                  std::vector<WatchedEntry>& entries) {
    const std::size_t root = rootLength(path, separators);
    std::string folder = root == 0 ? std::string(".") : std::string(path.substr(0, root));
    bool atRoot = true;
    std::size_t at = root;
    while (at < path.size()) {
        std::size_t end = at;
        while (end < path.size() && !isSeparator(path[end], separators)) {
            ++end;
        }
        const std::string_view name = path.substr(at, end - at);
        if (!name.empty() && name != ".") {
            WatchedEntry entry{folder, std::string(name)};
            // Both folder and name must match, so "fchron.cfg" and "MWORK" in the same folder stay
            // two steps.
            if (std::find(entries.begin(), entries.end(), entry) == entries.end()) {
                entries.push_back(std::move(entry));
            }
            // The first part of a relative path replaces ".", so "bbs/x" gives "bbs" as the next
            // folder, not "./bbs".
            if (atRoot && root == 0) {
                folder = std::string(name);
            } else {
                // A root such as "C:\\" already ends in a separator and gets no second one.
                if (!atRoot || !isSeparator(folder.back(), separators)) {
                    folder += separators.front();
                }
                folder += name;
            }
            atRoot = false;
        }
        at = end + 1;
    }
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::vector<WatchedEntry> watchedEntriesOf(const std::vector<std::string>& hostPaths,
                                           std::string_view separators) {
    std::vector<WatchedEntry> entries;
    for (const std::string& path : hostPaths) {
        addEntriesOf(path, separators, entries);
    }
    return entries;
}

bool isWatchedName(std::string_view reported, std::string_view watched) {
    // Given both ends, std::equal also compares the lengths, so a mere prefix does not match.
    return std::equal(reported.begin(), reported.end(), watched.begin(), watched.end(),
                      [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

}  // namespace fchron
