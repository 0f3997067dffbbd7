#include "platform/service_host.h"

// Windows has no systemd: its scheduled tasks are made in the Task Scheduler.

namespace fchron {

std::string serviceUnitsRefusal() {
    return "Windows has no systemd: a scheduled task runs fchron there (see the README)";
}

std::optional<std::string> runningProgramPath() {
    return std::nullopt;
}

std::optional<std::string> canonicalHostPath(const std::string&) {
    return std::nullopt;
}

std::optional<std::string> ownerNameOf(const std::string&) {
    return std::nullopt;
}


}  // namespace fchron
