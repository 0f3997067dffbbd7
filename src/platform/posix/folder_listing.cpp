/*
 * Reads a folder's entries through opendir and readdir, in the order the host gives them, and
 * joins a folder and a name with a single slash.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

namespace fchron {

std::vector<ListedEntry> listFolder(const std::string& folder) {
    std::vector<ListedEntry> entries;
    DIR* listing = ::opendir(folder.c_str());
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (!listing) {
        return entries;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat status {};
        // lstat does not follow links, so a link to a folder is not marked as one.
        const bool folderOfItsOwn =
            ::lstat(hostPathIn(folder, name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        entries.push_back({name, folderOfItsOwn});
    }
    ::closedir(listing);
    return entries;
}

std::string hostPathIn(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

}  // namespace fchron
