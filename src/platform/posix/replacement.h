#pragma once

#include <sys/types.h>

#include <string>

namespace fchron {

// A regular file replaced whole: a new file in the same folder takes the bytes and is
// renamed over the file once they are on the disk, so that the file is at every moment
// either the old one or the new one, never empty, cut or spliced from two writers.
//
// The path is walked once, to the folder that holds the file (symbolic links followed)
// and the file's name there; the folder stays open, and everything after is done in
// it. The path must lead to the file the caller has checked (or to no file, for a new
// one); and at the rename the entry must still be a regular file or none: a link
// swapped in meanwhile makes the commit fail and leaves every file as it was. Where the
// file system exchanges two names in one step (renameat2), that holds up to the rename
// itself; elsewhere up to the look just before it.
//
// Where the host allows, the new file has no name until the commit (O_TMPFILE), so that
// not even a killed run leaves it behind; elsewhere its name begins with a dot, which no
// DOS name can: the matching of DOS names never finds it. Either way an ending signal
// removes it (posix::TemporaryFileRemoval).
struct PosixReplacement {
    int descriptor = -1;  // write-only
    int folder = -1;      // the folder the file stands in
    std::string name;     // the file's name in it
    // The new file's name in the folder: its name from the start, or, unnamed, the name
    // it gets at the commit, just before the rename.
    std::string temporaryName;
    bool unnamed = false;
};

// Why a replacement was not begun, beside the errno of a refusal.
enum : int {
    // The file is a mount point, or stands in a sticky folder that lets this run make
    // files but not rename over this one: it can only be written in place.
    replacementOnlyInPlace = -1,
    // The path leads elsewhere than to the file given (it was swapped meanwhile), or
    // through a link in a sticky shared folder that the kernel's protected-symlinks
    // rule would not follow.
    replacementRefused = -2,
};

// Makes the new file for the file at `path`, which is open on `replaced` (or -1: the
// path must lead to no file yet). The new file gets the replaced file's exact mode,
// extended attributes (its ACL among them) and, where the host allows, owner and group;
// a new file gets what any program's new file gets in that folder. Returns 0, one of
// the reasons above, or the errno of the refusal.
int beginReplacement(const std::string& path, int replaced, PosixReplacement& replacement);

// What beginning a replacement of the file at `path` would meet, found the way
// beginReplacement finds it, with nothing made or changed: for the check of a setup.
struct ReplacementForecast {
    int error = 0;        // 0, replacementOnlyInPlace, or the errno of the refusal
    bool exists = false;  // the path leads to an entry (links followed)
};
ReplacementForecast forecastReplacement(const std::string& path);

// Puts the bytes on the disk, closes the new file and renames it over the file, if that
// still a regular file or nothing (a link swapped in meanwhile: replacementRefused).
// On any failure the new file is removed and the file left
// as it was. Returns 0, replacementRefused or the errno.
int commitReplacement(const PosixReplacement& replacement);

// Closes and removes the new file; the file stays as it was.
void abandonReplacement(const PosixReplacement& replacement);

}  // namespace fchron
