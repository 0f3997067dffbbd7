#pragma once

#include <string>

#include "cli/command_line.h"
#include "platform/drive_folders.h"
#include "platform/host.h"

namespace fchron {

// --check: the report of what a run would find, with hints about drives looked for
// from the working folder up; under --quiet only the failure's line. The exit status:
// 1 when a run would end with a failure, else 0.
int runCheck(HostFileSystem& files, const CommandLine& line, const DriveFolders& drives);

// What a failed run's line ends with where --check would say more of the setup: the
// hint itself where it is short ("try -C /srv/bbs"), else "fchron --check says more";
// nothing without a hint.
std::string checkPointer(HostFileSystem& files, const CommandLine& line,
                         const DriveFolders& drives);

}  // namespace fchron
