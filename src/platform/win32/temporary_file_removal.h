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
// The file has become the file it replaces, or is gone.
void disarm(const std::wstring& path);

}  // namespace win32::TemporaryFileRemoval

}  // namespace fchron
