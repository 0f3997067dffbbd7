#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fchron {

// What writing a board's service units needs of the host. Only a host with systemd's
// units (POSIX) has them; elsewhere each answer is "none".

// Why this host's build writes no service units ("Windows has no systemd: ..."), or
// empty where it writes them.
std::string serviceUnitsRefusal();

// The absolute host path of the program that runs, as a unit's ExecStart= needs it, or
// nullopt when the host cannot tell.
std::optional<std::string> runningProgramPath();

// The path of the entry at `path` with every link, "." and ".." resolved, as systemd
// wants a unit's paths, or nullopt when there is none.
std::optional<std::string> canonicalHostPath(const std::string& path);

// The name of the user who owns the host entry at `path` (its number where the user has
// no name), or nullopt when it cannot be looked at.
std::optional<std::string> ownerNameOf(const std::string& path);


}  // namespace fchron
