#pragma once

#include <string>

namespace fchron {

// A regular file replaced whole: a new file in the same folder takes the bytes and is
// renamed over the file once they are on the disk, so that the file is at every moment
// either the old one or the new one, never empty, cut or spliced from two writers. The
// new file's name begins with a dot, which no DOS name can: the matching of DOS names
// never finds it, and another run makes a name of its own.
struct PosixReplacement {
    int descriptor = -1;  // write-only
    std::string temporaryPath;
    std::string targetPath;  // the file itself, symbolic links followed
};

// Makes the new file for the file at `path` (which need not exist), with the permission
// bits of the file it replaces, and its owner and group where the host allows; a new
// file gets the mode a created file gets. Returns 0, or the errno of the refusal.
int beginReplacement(const std::string& path, PosixReplacement& replacement);

// Puts the bytes on the disk, closes the new file and renames it over the file. On any
// failure the new file is removed and the file left as it was. Returns 0 or the errno.
int commitReplacement(const PosixReplacement& replacement);

// Closes and removes the new file; the file stays as it was.
void abandonReplacement(const PosixReplacement& replacement);

}  // namespace fchron
