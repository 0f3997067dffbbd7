#pragma once

#include <string_view>

// FCHRON_VERSION, written by CMake from the version in project().
#include "generated/version.h"

namespace fchron {

// The one version of the program: the banner, the bulletin's signature and --version
// show it.
inline constexpr std::string_view programVersion = FCHRON_VERSION;
// The banner's first line.
inline constexpr std::string_view programTitle = "Filechronicle! v" FCHRON_VERSION;
// The banner's third line, and the credit --version gives.
inline constexpr std::string_view programCredit = "Written by the Filechronicle developers";

}  // namespace fchron
