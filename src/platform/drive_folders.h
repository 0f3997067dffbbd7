#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fchron {

// The host folder each DOS drive stands for, by its capital letter ('C' -> "/"), as
// --drive gives them; a drive not given keeps the host's own meaning.
using DriveFolders = std::map<char, std::string>;

// The host folder `directory` names, as an absolute path without a trailing separator,
// or nullopt when it is not a folder.
std::optional<std::string> hostFolderOf(const std::string& directory);

// What the drives are where no folder is given, as --help says it ("C: is /").
std::string_view drivesWithoutFolders();

}  // namespace fchron
