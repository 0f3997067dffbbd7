/*
 * Text goes whole to a host stream, and a refused write becomes exit status 1; flushing first lets
 * finishOutput see late refusals.
 */
#include "cli/option_output.h"

#include <string>

namespace fchron {

void writeTo(int stream, std::string_view text) {
    HostStandardOutput(stream).write(text);
}

int finishOutput(HostStandardOutput& out, int status) {
    out.flush();
    const std::string refusal = out.writeFailure();
    if (refusal.empty()) {
        return status;
    }
    writeTo(standardErrorStream, "fchron: write error: " + refusal + "\n");
    return failed;
}

}  // namespace fchron
