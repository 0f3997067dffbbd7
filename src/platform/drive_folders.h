#pragma once

#include <map>
#include <optional>
#include <string>

namespace fchron {

// The host folder each DOS drive stands for, by its capital letter ('C' -> "/"), as
// --drive gives them; a drive not given keeps the host's own meaning.
using DriveFolders = std::map<char, std::string>;

// The host folder `directory` names, as an absolute path without a trailing separator,
// or nullopt when it is not a folder.
std::optional<std::string> hostFolderOf(const std::string& directory);

}  // namespace fchron
