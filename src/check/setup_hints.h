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

// What the hints of --check ask of the host beyond the run's own file system.
struct HintSource {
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

// fchron.cfg found near the working folder: the hint of --check, and the few words a
// failed run's line ends with ("try -C /srv/bbs").
struct ConfigNearby {
    std::string hint;
    std::string tryFolder;
};

// Hints for --check: words on its report where a setup likely means something other
// than what a run does with it. They change nothing a run would do.
class SetupHints {
  public:
    // Without a source the check gives no hints about drives.
    SetupHints(FileSystem& files, const HintSource* drives) : files_(files), drives_(drives) {}

    // For a name with a drive that is not found: what the drive is here and, where a
    // folder from the working folder up holds the first part that is missing, the
    // --drive that would find it. Each hint is given once.
    std::optional<std::string> forMissingName(const ByteString& resolvedName);

    // For the BBS name of line 1: a byte-order mark or UTF-8 characters in it, shown
    // as the callers' code page 437 terminals will show them.
    static std::optional<std::string> forBbsName(std::string_view bbsName);

    // For fchron.cfg not found in the working folder: the folders near it that hold one,
    // the first of these groups to have any: each level below it (three at most), then
    // the folder above it.
    std::optional<ConfigNearby> forConfigNearby();

    // For a name not found whose missing part is a short name of the kind DOSBox shows
    // for a long host name ("TRIBBS~1" for "TriBBS Files"): what it stands for, and
    // the host entry it most likely means where exactly one of the folder's fits.
    std::optional<std::string> forShortName(const HostEntry& missing);

    // For fchron.cfg's first line as read: UTF-16 text (Notepad's "Unicode"), which a
    // run reads byte by byte.
    static std::optional<std::string> forConfigText(std::string_view firstLine);

  private:
    std::optional<std::string> driveHint(const ByteString& resolvedName);

    bool holdsConfig(const std::string& folder) const;

    FileSystem& files_;
    const HintSource* drives_;
    std::set<std::string> given_;
};

}  // namespace fchron
