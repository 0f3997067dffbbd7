#pragma once

#include <string>

namespace fchron {

// Who owns a host entry and whether it is read-only, as a refusal names them: "owner
// bbs", "owner bbs, read-only"; empty where Windows does not tell.
std::string ownershipAt(const std::wstring& path);

// Who the run is: the user it runs as, "user bbs".
std::string runsAsText();

}  // namespace fchron
