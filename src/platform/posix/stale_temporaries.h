#pragma once

// POSIX only: on Windows the new file is deleted when its handle closes, however the
// run ends, and no earlier run's can be left.

#include <ctime>
#include <string>
#include <string_view>

namespace fchron::posix {

// A run holds its new file open for as long as the file has a name, so one that no
// process holds belongs to a run that was killed (SIGKILL, a crash, a power cut) while
// it had a name. A run in another container is not seen, though: only a file older than
// a run's replacement ever lasts (milliseconds) by far is taken for a killed run's.
inline constexpr std::time_t staleTemporaryAge = 60;

// Whether `entry` is a name a replacement of the file `name` gives its new file
// (".UPLOAD.BBS.a8Zq3x", or ".fchron.a8Zq3x" for a name too long for that).
bool isTemporaryNameFor(std::string_view entry, std::string_view name);

// Removes, in the folder open on `folder`, the new files that earlier runs' replacements
// of `name` left: only those it can tell are such files (the name pattern, a regular
// file of this run's user with one link, older than staleTemporaryAge at `now`) and that
// no process it can see holds open.
void removeStaleTemporaries(int folder, const std::string& name, std::time_t now);

}  // namespace fchron::posix
