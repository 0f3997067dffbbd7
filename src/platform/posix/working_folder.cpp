/*
 * Changes the process's working folder, giving the host's message on failure and an empty string
 * on success, and lists that folder with its ancestors.
 */
#include "platform/working_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fchron {

std::string enterFolder(const std::string& folder) {
    if (::chdir(folder.c_str()) == 0) {
        return {};
    }
    return std::strerror(errno);
}

std::vector<std::string> workingFolderAndAbove() {
    char* working = ::getcwd(nullptr, 0);
    if (!working) {
        return {};
    }
    std::string folder(working);
    std::free(working);
    std::vector<std::string> folders;
    while (folder.size() > 1) {
        folders.push_back(folder);
        const std::size_t slash = folder.find_last_of('/');
        // Cuts the last component: "/a/b" becomes "/a", then "/", whose single character ends the
        // loop.
        folder.resize(slash == 0 ? 1 : slash);
    }
    folders.push_back("/");
    return folders;
}

}  // namespace fchron
