#pragma once

namespace fchron {

// The program on the host: the command line, then the run it asks for, on the host's
// own services. The value is the process's exit status: always 0 for the plain run,
// as on DOS; 0, 1 or 2 for the host's options.
int runFromCommandLine(int argc, char* argv[]);

}  // namespace fchron
