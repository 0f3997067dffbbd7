#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/terminal_environment.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/standard_output.h"

namespace fchron {

// --preview [FILE]: the bulletin that fchron.cfg names, found as a run finds it, or
// the host file FILE, shown on `out` as callers will see it, in colour when
// `useColour`. The exit status: 0, or 1 with a one-line reason on `errors`.
int previewBulletin(FileSystem& files, const std::optional<std::string>& hostFile, bool useColour,
                    StandardOutput& out, StandardOutput& errors);

// The same on the host's standard output and error, in colour as --color, the terminal
// and the environment decide; output the host refused ends with 1 and says why.
int runPreview(HostFileSystem& files, const CommandLine& line,
               const TerminalEnvironment& environment);

}  // namespace fchron
