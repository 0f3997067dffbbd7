// fchron: writes the bulletin of the twelve latest uploads for a TriBBS system.
// Run without arguments in the folder that holds fchron.cfg; fchron --help tells the rest.

#include "run/host_program.h"

int main(int argc, char* argv[]) {
    // Every path of the plain run ends with exit code 0; a failure is reported on the
    // screen only.
    try {
        return fchron::runFromCommandLine(argc, argv);
    } catch (...) {
        return 0;
    }
}
