#pragma once

#include <string_view>

#include "platform/terminal.h"

namespace fchron {

// The terminal while the run draws on it, as the signal handlers see it. A run that
// is interrupted (INT, TERM, HUP, QUIT) still ends at once and by that signal, and a
// run that is stopped (TSTP) still stops; but first the terminal is handed back: the
// prepared hand-back bytes are written and the terminal's modes restored. When the
// process goes on (CONT) the terminal is taken again and the prepared retake bytes
// written. A resize (WINCH) is only noted. The handlers use async-signal-safe calls
// only; what they need is prepared here, in advance.
namespace posix::TerminalEndings {

// The terminal on `descriptor` becomes the run's: its modes are kept for the hand-back
// and, while the run is in the terminal's foreground, keys are taken one by one and not
// echoed. A signal that was ignored when the run began stays ignored.
void takeOver(int descriptor);
bool ownsTerminal();
void prepareHandBack(std::string_view bytes);
void prepareRetake(std::string_view bytes);
// Writes the prepared hand-back bytes, for an ending that has drawn none of its own.
void writeHandBack();
// The terminal's modes and the signals' actions as they were before takeOver.
void handBack();
// The resizes and continuations since the last call.
TerminalChanges takeChanges();

}  // namespace posix::TerminalEndings

}  // namespace fchron
