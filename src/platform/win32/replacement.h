#pragma once

#include <string>

#include "platform/file_system.h"

namespace fchron {

// A regular file replaced whole: a new file in the same folder takes the bytes and,
// once they are on the disk, takes the file's place with ReplaceFileW, which keeps the
// replaced file's attributes, security (its ACL) and creation time; so the file is at
// every moment either the old one or the new one, never empty, cut or spliced from two
// writers. A file that does not exist yet is made by a rename that replaces nothing.
//
// The new file's name begins with a dot, which no DOS name can: the matching of DOS
// names never finds it. It is deleted on closing until the commit; an ending by Ctrl-C,
// Ctrl-Break or the closing of the console window deletes it, and the old file's backup
// of the moment of the replacement (TemporaryFileRemoval).
struct Win32Replacement {
    void* file = nullptr;        // the new file, write-only (a HANDLE)
    std::wstring path;           // the file replaced, or made
    std::wstring temporaryPath;  // the new file's until the commit
    bool replacesFile = false;   // else the file is made only where there is still none
    FileIdentity replaced{};     // the file checked: only it is replaced
    void* turn = nullptr;        // this run's turn at the file among runs (a HANDLE), if had
};

// Makes the new file for the file at `path`, which is open on `replaced` (a HANDLE), or,
// with nullptr, where there must be no file yet (SharingConflict otherwise). A file that
// cannot be replaced (the BBS holds it open without letting it be deleted, this run may
// not delete it, or its folder takes no new file) is AccessDenied: it can only be
// written in place. A path that leads elsewhere than the file given is SharingConflict.
HostError beginReplacement(const std::wstring& path, void* replaced, Win32Replacement& made);

// What beginning the replacement of the existing file at `path` would meet, with
// nothing made or changed: for the check of a setup.
HostError forecastReplacement(const std::wstring& path);

// What beginning a replacement would meet where no file is found at `path`: Windows
// may still have an entry of that name the listing does not show (a device of its own,
// such as PRN, or NUL.TXT), which a new file may not take the place of.
HostError forecastNewFile(const std::wstring& path);

// Puts the bytes on the disk, closes the new file and puts it in the file's place, if
// the path still leads to the file checked (or, for a new file, to none:
// SharingConflict otherwise). Until then the new file is deleted when its handle is
// closed, however the run ends; a file another program holds for a moment is waited
// for, a second at most. On any failure the new file is deleted and the file left as
// it was. Other runs of the program take their turns from beginReplacement to here.
HostError commitReplacement(const Win32Replacement& replacement);

// Closes and deletes the new file; the file stays as it was.
void abandonReplacement(const Win32Replacement& replacement);

}  // namespace fchron
