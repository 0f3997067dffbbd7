// fchron: writes the bulletin of the twelve latest uploads for a TriBBS system.
// Run without arguments in the folder that holds fchron.cfg.

#include "platform/posix_clock.h"
#include "platform/posix_file_system.h"
#include "platform/posix_keyboard.h"
#include "platform/posix_standard_output.h"
#include "platform/posix_system_info.h"
#include "platform/posix_terminal.h"
#include "run/run_driver.h"

int main() {
    // Every path ends with exit code 0; a failure is reported on the screen only.
    try {
        fchron::PosixFileSystem files;
        // The terminal outlives standard output, so that a terminal still taken at the
        // end is handed back after the last bytes held for it have gone out.
        fchron::PosixTerminal terminal;
        fchron::PosixStandardOutput standardOutput;
        fchron::PosixClock clock;
        fchron::PosixKeyboard keyboard;
        fchron::PosixSystemInfo system;
        fchron::Host host{files, standardOutput, terminal, clock, keyboard, system};
        fchron::RunDriver driver(host);
        const int code = driver.startRun();
        standardOutput.flush();
        return code;
    } catch (...) {
        return 0;
    }
}
