// fchron: writes the bulletin of the twelve latest uploads for a TriBBS system.
// Run without arguments in the folder that holds fchron.cfg; fchron --help tells the rest.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>

#include "cli/host_program.h"
#include "failure/run_failure.h"
#include "run/untrapped_report.h"

namespace {

// Out of memory before the run driver starts: the start-up refusal, its own line and no
// banner. It is written straight to the descriptor, without memory, since standard
// output itself may be what could not be set up.
void refuseForWantOfMemory() {
    const fchron::RunFailure refusal(0, fchron::failureMessage(fchron::failure::OutOfMemory),
                                     fchron::FailureClass::StartUp, 0);
    const fchron::UntrappedReport report(refusal);
    std::string_view bytes = report.text();
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0 || errno != EINTR) {
            return;
        }
    }
}

std::terminate_handler runtimeTerminate = nullptr;

// With memory gone even before the runtime could set aside its reserve for exceptions,
// raising std::bad_alloc itself fails, and the runtime ends the process through
// std::terminate with no exception at all. That is the same refusal; anything else
// keeps the runtime's own report and abort.
[[noreturn]] void terminateForWantOfMemory() {
    if (!std::current_exception()) {
        refuseForWantOfMemory();
        std::_Exit(0);
    }
    if (runtimeTerminate) {
        runtimeTerminate();
    }
    std::abort();
}

}  // namespace

int main(int argc, char* argv[]) {
    runtimeTerminate = std::set_terminate(terminateForWantOfMemory);
    // Every path of the plain run ends with exit code 0; a failure is reported on the
    // screen only. Once the driver runs it reports every failure itself; only the
    // setting up of the host services can fail here.
    try {
        return fchron::runFromCommandLine(argc, argv);
    } catch (const std::bad_alloc&) {
        refuseForWantOfMemory();
        return 0;
    }
}
