#pragma once

#include <string_view>

namespace fchron {

// The new file of a replacement, removed if the run is ended by a signal (INT, TERM,
// HUP, QUIT) while the file is there: a run stopped halfway leaves the folder as it
// was. The removal happens before the signal's own action, whatever handler the run
// had for it before (the terminal's hand-back included), which then takes its turn.
// A signal that was ignored stays ignored. One file at a time.
namespace posix::TemporaryFileRemoval {

// From now on an ending signal removes `name` in the folder open on `folder`.
// `name` is copied; it fits, being a single entry's name.
void arm(int folder, std::string_view name);
// The file has become the file it replaces, or is gone: signals act as before arm.
void disarm();

}  // namespace posix::TemporaryFileRemoval

}  // namespace fchron
