#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/service_units.h"
#include "platform/drive_folders.h"
#include "platform/file_system.h"
#include "platform/standard_output.h"

namespace fchron {

// Where the board's files are on the host, found as a run finds them.
struct UnitBoard {
    std::string callerLog;       // the host path of the caller log
    std::string bulletinFolder;  // the host folder the bulletin is written in
    std::string failure;         // why they cannot be told, as one line for a person
};

// Reads fchron.cfg and looks up the caller log and the bulletin's folder; opens nothing
// but fchron.cfg.
UnitBoard findUnitBoard(FileSystem& files);

// What --write-units DIR writes, and where.
struct UnitsRequest {
    std::string folder;         // DIR, absolute
    std::string workingFolder;  // where the run starts, absolute
    DriveFolders drives;        // --drive, each folder absolute
    // The run's other options, as the service's command line gives them (their files'
    // names absolute), and the host files they make the run write beside the bulletin.
    std::vector<std::string> runOptions;
    std::vector<std::string> writtenFiles;
    bool showOnly = false;  // --check: the units shown, none written
    bool quiet = false;
};

// What the units are made from: the board, the request, the program's path and the
// bulletin folder's owner.
UnitSetting unitSettingOf(const UnitBoard& board, const UnitsRequest& request,
                          const std::string& program, const std::string& owner);

// --write-units DIR: the service units of this board, written into DIR (each replaced
// whole), or with --check shown on `out`. The exit status: 0, or 1 with a line on
// `errors`.
int writeServiceUnits(FileSystem& files, const UnitsRequest& request, StandardOutput& out,
                      StandardOutput& errors);

// The same for the command line: DIR and the drives' folders made canonical, as systemd
// wants its paths, on the host's standard output and error. A DIR that is no folder is
// a usage error (2).
int runWriteUnits(const CommandLine& line, const DriveFolders& drivesGiven);

}  // namespace fchron
