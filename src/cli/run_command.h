#pragma once

#include <optional>
#include <string>

#include "cli/bulletin_watch.h"
#include "cli/command_line.h"
#include "cli/terminal_environment.h"
#include "platform/drive_folders.h"
#include "platform/host.h"

namespace fchron {

// What a run ended with, for --quiet and --log: the exit status, and the line that
// says why it failed.
struct RunEnd {
    int status = 0;
    std::optional<std::string> failureLine;
    // A failure the status screen never showed (an exclusion file or the history that
    // cannot be read or written): its line goes to standard error, quiet or not.
    bool offScreen = false;
    WatchedRun used;  // the files the run read and wrote
};

// The run of the DOS program. Quiet, it shows nothing (no terminal is drawn on, no
// key is waited for) and ends with 1 after a failure, whose line is handed back (as
// it is under --log). A terminal that cannot place its cursor is written to as a file
// is: the status as a stream, and no key waited for. One of a watch's runs (--watch)
// waits for no key either, and hands back the line of a failure, shown or not.
RunEnd runBulletin(HostFileSystem& files, const CommandLine& line,
                   const TerminalEnvironment& environment, const DriveFolders& drives);

}  // namespace fchron
