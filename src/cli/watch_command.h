#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/terminal_environment.h"
#include "platform/drive_folders.h"

namespace fchron {

// --watch on the host: runs of the DOS program, each on fresh host services, and the
// waits between them; a failed run's line goes to standard error, and to the log of
// --log. The value is the exit status, 0 when the watch is ended.
int watchCommand(const CommandLine& line, const TerminalEnvironment& environment,
                 const DriveFolders& drives);

// What --check says a watch would follow: the files a run would read, by resolved name,
// and the host files the options name.
std::vector<std::string> watchCheckLines(const DriveFolders& drives,
                                         const std::vector<std::string>& filesRead,
                                         const RecordOptions& records);

}  // namespace fchron
