#include "platform/host_arguments.h"

namespace fchron {

// A POSIX command line is bytes already.
std::vector<std::string> hostArguments(int argc, char* argv[]) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace fchron
