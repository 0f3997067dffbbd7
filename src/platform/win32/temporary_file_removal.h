#pragma once

#include <string>

namespace fchron {

// The new files of replacements, deleted when the run is ended by Ctrl-C, Ctrl-Break,
// the closing of its console window, a log-off or a shutdown while they are there: a
// run stopped halfway leaves the folder as it was. A console control handler does it
// on the thread Windows makes for it and then lets the next handler, and finally
// Windows' own ending of the process, take their turn. From then on arming waits for
// that ending, so that no new file can be made that nothing would delete.
namespace win32::TemporaryFileRemoval {

// From now on such an ending deletes the file at `path`; armed before the file is made.
void arm(const std::wstring& path);
// The same for the backup of the file at `replaced` while a replacement moves it aside:
// the ending gives the backup its name back where the file is not there, and deletes it
// where the new file has taken the name.
void armBackup(const std::wstring& backup, const std::wstring& replaced);
// The file has become the file it replaces, or is gone.
void disarm(const std::wstring& path);

// A backup left by a replacement that ended halfway: given its name back where the file
// it was is not there, else deleted (the name holds the new file, or another run's).
void settleBackup(const std::wstring& backup, const std::wstring& replaced);

}  // namespace win32::TemporaryFileRemoval

}  // namespace fchron
