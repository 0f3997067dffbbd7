#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/entry_choice.h"
#include "platform/file_system.h"
#include "platform/host_error.h"
#include "platform/name_components.h"

namespace fchron {

// The name search, written once for every host over a few host primitives, which a
// host's file system gives as one object (`Folders`):
//
//   using Path = ...;  // the host's path type: bytes, or UTF-16 on Windows
//   static constexpr typename Path::value_type separator;
//   std::optional<Path> driveFolder(char drive) const;  // the folder a drive's names start at
//   std::optional<Path> exactEntry(const Path& folder, const std::string& component) const;
//   HostError listFolder(const Path& folder, const FolderVisit<Path>& visit) const;
//   Path join(const Path& folder, const Path& name) const;
//   Path hostNameOf(const std::string& component) const;  // a name as the host spells it
//   FolderCheck checkFolder(const Path& path) const;   // an entry on the way to a name
//
// and, for lookUp's missing half:
//
//   std::optional<Path> workingFolder() const;
//   std::string bytesOf(const Path& path) const;          // as the program's bytes
//   bool mayMakeEntryIn(const Path& folder) const;
//   HostError forecastNewFile(const Path& path) const;    // what making a file there meets
//   std::string runsAs() const;                           // HostEntry::runsAs
//   std::string ownershipAt(const Path& path) const;      // HostEntry::ownership
//   void describe(const Path& path, HostEntry& entry) const;  // an entry found

// What an entry on the way to a name is: a folder, something else, or a folder whose
// entry is listed but which this run may not search.
enum class FolderCheck { Folder, NoFolder, Unsearchable };

// One entry of a folder's listing: its name as the program's bytes, and as the host
// spells it.
template <typename Path>
using FolderVisit = std::function<void(std::string name, Path hostName)>;

// The entry of a host folder that answers a component of a resolved name, chosen as
// EntryChoice chooses; `hostName` is its name in the folder when one answers.
template <typename Path>
struct FolderEntry {
    EntryMatch match;
    Path hostName{};
};

// Where a resolved name led on the host.
template <typename Path>
struct DriveSearch {
    // NotFound: only the last component is missing, and `path` is where the file would
    // be made. PathNotFound: a folder on the way is missing or is no folder.
    HostError error = HostError::None;
    Path path{};       // the entry found, or where it would be made
    Path stoppedAt{};  // not found: the folder searched last, or what is no folder
    std::string missingPart{};
    std::vector<std::string> nearMatches{};
    bool ambiguous = false;
    bool noSuchDrive = false;
};

// The exact spelling is asked of the host directly; only a name spelled otherwise in
// the folder needs the folder's listing.
template <typename Folders, typename Path = typename Folders::Path>
FolderEntry<Path> findFolderEntry(const Folders& host, const Path& folder,
                                  const std::string& component) {
    if (std::optional<Path> exact = host.exactEntry(folder, component)) {
        return {{component}, std::move(*exact)};
    }
    EntryChoice choice(component);
    std::map<std::string, Path> hostNames;
    const HostError listingError = host.listFolder(folder, [&](std::string name, Path hostName) {
        choice.consider(name);
        hostNames.emplace(std::move(name), std::move(hostName));
    });
    if (listingError != HostError::None) {
        return {{std::nullopt, {}, false, listingError}};
    }
    FolderEntry<Path> found{std::move(choice).chosen()};
    if (found.match.entry) {
        found.hostName = hostNames[*found.match.entry];
    }
    return found;
}

inline bool hasDrive(std::string_view resolvedName) {
    return resolvedName.size() >= 2 && resolvedName[1] == ':';
}

// A name with a drive starts at that drive's folder; a name without one, relative to
// the working folder, starts at "." and so is never joined to the working folder's
// own path. ".." stands only at the start of a relative name, where it climbs out
// of the working folder; below a drive's folder it is never followed. "." stays where
// it is.
template <typename Folders, typename Path = typename Folders::Path>
DriveSearch<Path> searchDrive(const Folders& host, const std::string& resolvedName) {
    constexpr typename Path::value_type dotsAndSeparator[] = {'.', Folders::separator, 0};
    Path path(1, '.');
    std::string_view rest = resolvedName;
    const bool relative = !hasDrive(resolvedName);
    if (!relative) {
        std::optional<Path> folder = host.driveFolder(resolvedName[0]);
        if (!folder) {
            return {HostError::PathNotFound, {}, {}, {}, {}, false, true};
        }
        path = std::move(*folder);
        rest.remove_prefix(2);
    }
    const std::vector<std::string> components = componentsOf(rest);
    for (std::size_t i = 0; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
        const std::string& component = components[i];
        FolderEntry<Path> found;
        if (component == ".") {
            continue;
        }
        if (component == "..") {
            if (relative && path.find_first_not_of(dotsAndSeparator) == Path::npos) {
                found = {{component}, host.hostNameOf(component)};
            }
        } else {
            found = findFolderEntry(host, path, component);
        }
        if (found.match.listingError != HostError::None) {
            return {found.match.listingError, {}, path, component};
        }
        if (!found.match.entry) {
            return {last ? HostError::NotFound : HostError::PathNotFound,
                    host.join(path, host.hostNameOf(component)),
                    path,
                    component,
                    std::move(found.match.nearMatches),
                    found.match.ambiguous};
        }
        const Path folder = path;
        path = host.join(path, found.hostName);
        if (last) {
            continue;
        }
        switch (host.checkFolder(path)) {
            case FolderCheck::Folder:
                break;
            case FolderCheck::NoFolder:
                return {HostError::PathNotFound, {}, path};
            case FolderCheck::Unsearchable:
                // A folder listed but not searched: its entry is there, no more is known.
                return {HostError::AccessDenied, {}, folder, component};
        }
    }
    return {HostError::None, path};
}

// A path that starts at the working folder ("./x", "./../x"), shown from the working
// folder's own path where the host gives it; it is never parsed or opened that way.
template <typename Folders, typename Path>
std::string shownPath(const Folders& host, const Path& path) {
    const Path dot(1, '.');
    const Path fromDot{'.', Folders::separator};
    if (path != dot && !path.starts_with(fromDot)) {
        return host.bytesOf(path);
    }
    std::optional<Path> shown = host.workingFolder();
    if (!shown) {
        return host.bytesOf(path);
    }
    if (path.size() > 2) {
        shown = host.join(*shown, path.substr(2));
    }
    return host.bytesOf(*shown);
}

// Where a resolved name leads, found as opening finds it: what is missing is told the
// same way on every host; the host describes an entry found.
template <typename Folders>
HostEntry lookUpOnHost(const Folders& host, const std::string& resolvedName) {
    const auto found = searchDrive(host, resolvedName);
    HostEntry entry;
    if (found.noSuchDrive) {
        entry.kind = HostEntry::Kind::NoSuchDrive;
        return entry;
    }
    entry.runsAs = host.runsAs();
    if (found.error == HostError::AccessDenied) {
        // A folder on the way that may not be listed: its entries are there, unseen.
        entry.kind = HostEntry::Kind::Refused;
        entry.hostPath = shownPath(host, found.stoppedAt);
        entry.ownership = host.ownershipAt(found.stoppedAt);
        return entry;
    }
    if (found.error != HostError::None) {
        entry.hostPath = shownPath(host, found.stoppedAt);
        entry.ownership = host.ownershipAt(found.stoppedAt);
        entry.missingPart = found.missingPart;
        entry.folderExists = found.error == HostError::NotFound;
        entry.newFilePath = entry.folderExists ? shownPath(host, found.path) : std::string();
        entry.folderWritable = entry.folderExists && host.mayMakeEntryIn(found.stoppedAt);
        entry.replacementError =
            entry.folderExists ? host.forecastNewFile(found.path) : HostError::None;
        entry.nearMatches = found.nearMatches;
        entry.ambiguous = found.ambiguous;
        return entry;
    }
    entry.hostPath = shownPath(host, found.path);
    host.describe(found.path, entry);
    return entry;
}

}  // namespace fchron
