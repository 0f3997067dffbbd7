#pragma once

#include <string>
#include <vector>

namespace fchron {

// The command line's arguments after the program's name, as the program's bytes: those
// main was given, or, on a host whose command line is in another encoding, the same
// arguments converted from it.
std::vector<std::string> hostArguments(int argc, char* argv[]);

}  // namespace fchron
