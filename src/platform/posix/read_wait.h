// POSIX only: a Windows read never waits in this program (a pipe or console read is asked as a
// whole).
#pragma once

namespace fchron {

// Whether a read of a descriptor may wait for its data to come. A regular file's data
// is there (or the end of it is); a pipe's, a FIFO's or a terminal's may be a while.
bool isDiskFile(int descriptor);
// Whether a read would wait now: nothing to read yet and no end met.
bool readWouldWait(int descriptor);

}  // namespace fchron
