#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "text/byte_string.h"

namespace fchron {

// What the hints about drives ask of the host beyond the run's own file system.
struct DriveHintSource {
    // The drive letters --drive gives a folder: those are as the sysop meant them.
    std::string givenDrives;
    // The working folder, which holds fchron.cfg, and each folder above it, nearest
    // first: where a DOS emulator's drive folder is likely to be.
    std::vector<std::string> foldersAbove;
    // Where a resolved name leads when drive `letter` is the host folder `folder`,
    // found as a run would find it.
    std::function<HostEntry(char letter, const std::string& folder,
                            const std::string& resolvedName)>
        lookUpOnDrive;
};

// Hints for --check: words on its report where a setup likely means something other
// than what a run does with it. They change nothing a run would do.
class SetupHints {
  public:
    // Without a source the check gives no hints about drives.
    SetupHints(FileSystem& files, const DriveHintSource* drives) : files_(files), drives_(drives) {}

    // For a name with a drive that is not found: what the drive is here and, where a
    // folder from the working folder up holds the first part that is missing, the
    // --drive that would find it. Each hint is given once.
    std::optional<std::string> forMissingName(const ByteString& resolvedName);

    // For the BBS name of line 1: a byte-order mark or UTF-8 characters in it, shown
    // as the callers' code page 437 terminals will show them.
    static std::optional<std::string> forBbsName(std::string_view bbsName);

  private:
    std::optional<std::string> driveHint(const ByteString& resolvedName);

    FileSystem& files_;
    const DriveHintSource* drives_;
    std::set<std::string> given_;
};

}  // namespace fchron
