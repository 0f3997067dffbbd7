// fchron: writes the bulletin of the twelve latest uploads for a TriBBS system.
// Run without arguments in the folder that holds fchron.cfg; fchron --help tells the rest.

#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>

#include "cli/host_program.h"
#include "failure/run_failure.h"
#include "platform/standard_streams.h"
#include "run/untrapped_report.h"

namespace {

constexpr int plainRunStatus = 0;
constexpr int optionFailedStatus = 1;

// Out of memory before the run driver starts. The plain run is the DOS program's: the
// start-up refusal on its own line, no banner, exit 0. Any argument at all asks for
// the host's face, which says what went wrong on standard error and ends with 1, as
// it does for everything else. The value is the exit status.
int refuseForWantOfMemory(bool hostOptionGiven) {
    if (hostOptionGiven) {
        fchron::writeWithoutMemory(fchron::standardErrorStream, "fchron: Out of memory\n");
        return optionFailedStatus;
    }
    const fchron::RunFailure refusal(0, fchron::failureMessage(fchron::failure::OutOfMemory),
                                     fchron::FailureClass::StartUp, 0);
    const fchron::UntrappedReport report(refusal);
    fchron::writeWithoutMemory(fchron::standardOutputStream, report.text());
    return plainRunStatus;
}

// What the terminate handler needs to know of the process, since it takes no argument.
struct StartUp {
    std::terminate_handler runtimeTerminate = nullptr;
    bool hostOptionGiven = false;
};
StartUp startUp;

// With memory gone even before the runtime could set aside its reserve for exceptions,
// raising std::bad_alloc itself fails, and the runtime ends the process through
// std::terminate with no exception at all. That is the same refusal; anything else
// keeps the runtime's own report and abort.
[[noreturn]] void terminateForWantOfMemory() {
    if (!std::current_exception()) {
        std::_Exit(refuseForWantOfMemory(startUp.hostOptionGiven));
    }
    if (startUp.runtimeTerminate) {
        startUp.runtimeTerminate();
    }
    std::abort();
}

}  // namespace

int main(int argc, char* argv[]) {
    startUp.hostOptionGiven = argc > 1;
    startUp.runtimeTerminate = std::set_terminate(terminateForWantOfMemory);
    // Every path of the plain run ends with exit code 0; a failure is reported on the
    // screen only. Once the driver runs it reports every failure itself; only the
    // setting up of the host services can fail here.
    try {
        return fchron::runFromCommandLine(argc, argv);
    } catch (const std::bad_alloc&) {
        return refuseForWantOfMemory(startUp.hostOptionGiven);
    }
}
