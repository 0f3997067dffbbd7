#pragma once

#include <string_view>

#include "platform/host.h"

namespace fchron {

// The exit statuses of the host's options, as GNU programs have them.
constexpr int completed = 0;
constexpr int failed = 1;
constexpr int usageFailed = 2;

// Text written whole to a standard stream of the host.
void writeTo(int stream, std::string_view text);

// An option's output handed over, as GNU programs check it at the end: output that
// the host refused (a full disk, a closed standard output) ends with 1 and says why.
int finishOutput(HostStandardOutput& out, int status);

}  // namespace fchron
