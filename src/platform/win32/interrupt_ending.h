#pragma once

// Windows only: a POSIX run ended by a signal is ended by the kernel, with the signal's
// status, and needs nothing of the kind.
//
// A run ended by Ctrl-C or Ctrl-Break ends with the status Windows' own ending gives,
// STATUS_CONTROL_C_EXIT, never 0: the console control handler that comes last (after
// the run's own ones have handed the console back and deleted the new files) ends the
// process so. Windows would end it the same way; wine's own ending gives 0, which would
// tell a scheduler that the run succeeded.
namespace fchron::win32::InterruptEnding {

// Installs the handler, once, before any other of the run's handlers.
void install();

}  // namespace fchron::win32::InterruptEnding
