#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace fchron {

// Who owns a host entry and its permission bits, as a refusal names them: "owner bbs,
// mode 700" ("owner uid 1501" where the user database has no name for it).
std::string ownershipOf(const struct stat& status);

// The ownership of the entry at a path, or empty where it cannot be had.
std::string ownershipAt(const std::string& path);

// Who the run is: its effective user, "uid 1501".
std::string runsAsText();

// The first folder on a path, from its start, that this run may not search: where a
// look-up refused for permission stopped. nullopt when every one may be searched.
std::optional<std::string> firstUnsearchableFolder(const std::string& path);

}  // namespace fchron
