#pragma once

#include "platform/host_error.h"
#include "run/run_failure.h"

namespace fchron {

// A disk or device failure the host reported while a file operation was under way,
// raised as the ordinary failure of that operation; the user is never asked anything.
// `onCharacterDevice` tells a drive that is not ready (71) from a device timing out (24).
[[noreturn]] void convertCriticalError(HostError condition, bool onCharacterDevice,
                                       CallSite where = CallSite());

// The failure number convertCriticalError raises for a condition.
int criticalErrorNumber(HostError condition, bool onCharacterDevice);

}  // namespace fchron
