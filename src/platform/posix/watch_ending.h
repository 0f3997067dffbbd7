// POSIX only: Windows ends a watch through a console control handler of its change watch
// (win32/change_watch.h).
#pragma once

namespace fchron {

// How INT, TERM and HUP end a watch: cleanly, with exit status 0. While the watch
// waits, such a signal only wakes it (wakeDescriptor becomes readable) and the watch
// returns as from any ending. At any other time, in a run, the process ends with 0
// at once; by then the handlers a run puts on top of this one (the terminal's
// hand-back, the removal of a new file) have done their part and passed the signal
// on. A signal that was ignored when the watch began stays ignored.
namespace posix::WatchEnding {

// Once a process; later calls change nothing.
void install();
bool ended();
// The read side of a pipe that a byte arrives on at each ending signal.
int wakeDescriptor();
// Marks the stretch in which an ending signal only wakes the watch.
void setWaiting(bool waiting);

}  // namespace posix::WatchEnding

}  // namespace fchron
