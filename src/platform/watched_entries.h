#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fchron {

// One step of the way to a watched file: an entry of a folder. The folder is watched
// for what happens to the entry (made, removed, renamed, written), and for itself.
struct WatchedEntry {
    std::string folder;  // a host path: "/srv/bbs", "C:\\TRIBBS"
    std::string name;    // the entry in it: "MWORK", "CALLERS.LOG"
    bool operator==(const WatchedEntry&) const = default;
};

// The steps from the root of a host path down to its last part, for a host whose
// paths part at `separators` ("/" on POSIX; "\\/" on Windows, where a drive's root
// "C:\\" or a share "\\\\server\\share\\" is the first folder). The same step twice,
// from files side by side, is given once.
std::vector<WatchedEntry> watchedEntriesOf(const std::vector<std::string>& hostPaths,
                                           std::string_view separators);

// Whether a name a folder reports is the watched entry: the host may give another
// letter case than the name was found by (a file made again as "callers.log").
bool isWatchedName(std::string_view reported, std::string_view watched);

}  // namespace fchron
