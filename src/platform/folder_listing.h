#pragma once

#include <string>
#include <vector>

namespace fchron {

// One entry of a host folder, for the hints of --check.
struct ListedEntry {
    std::string name;
    // A folder of its own, not a link to one: a walk down never loops.
    bool isFolder = false;
};

// The entries of a host folder, "." and ".." left out; none where it cannot be listed.
std::vector<ListedEntry> listFolder(const std::string& folder);

// A host folder's path and the name of an entry in it, joined as the host joins them.
std::string hostPathIn(const std::string& folder, const std::string& name);

}  // namespace fchron
