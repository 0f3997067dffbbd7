#pragma once

namespace fchron {

// Whether the console the program writes to is a window of its own, opened for it
// alone and closed when it ends: a program started by a double click on Windows. The
// text of a failed run would vanish with it. Never on a POSIX host.
bool consoleWindowOfItsOwn();

}  // namespace fchron
