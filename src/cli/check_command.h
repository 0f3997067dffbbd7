#pragma once

#include "cli/command_line.h"
#include "platform/drive_folders.h"
#include "platform/host.h"

namespace fchron {

// --check: the report of what a run would find, with hints about drives looked for
// from the working folder up; under --quiet only the failure's line. The exit status:
// 1 when a run would end with a failure, else 0.
int runCheck(HostFileSystem& files, const CommandLine& line, const DriveFolders& drives);

// Whether --check would say more of this setup than a failed run's line does.
bool checkHasHint(HostFileSystem& files, const CommandLine& line, const DriveFolders& drives);

}  // namespace fchron
