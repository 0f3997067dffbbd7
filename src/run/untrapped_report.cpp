#include "run/untrapped_report.h"

#include <cstdio>

namespace fchron {

namespace {

std::string hex4(std::uint32_t value) {
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value & 0xFFFF));
    return digits;
}

// The program carries no line numbers, so "No line number in " always stands
// where a line number would.
std::string locationSuffix(std::uint32_t location) {
    return std::string(" in ") + "line " + "No line number in " + "module " + "FCHRON  " +
           " at address " + hex4(location >> 16) + ":" + hex4(location);
}

}  // namespace

std::string untrappedReport(const RunFailure& failure) {
    std::string report = "\r\n" + failure.message();
    if (failure.failureClass() != FailureClass::StartUp) {
        report += locationSuffix(failure.location());
    }
    report += "\r\n";
    return report;
}

}  // namespace fchron
