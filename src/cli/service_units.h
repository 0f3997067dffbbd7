#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fchron {

// What the service units of one board are made from, every path as the host spells it.
struct UnitSetting {
    std::string program;                 // the absolute path of fchron
    std::vector<std::string> arguments;  // the run's options: -C, --drive, ...
    std::string callerLog;               // the host file TriBBS writes as a caller logs off
    // The folders the run writes in: the bulletin's, and those of the other files the
    // options name (the new file of a replacement is made beside the old one).
    std::vector<std::string> writtenFolders;
    // The folders the run reads from: the working folder, the drives' folders.
    std::vector<std::string> readFolders;
    std::string user;  // the owner of the bulletin's folder
};

// One unit: its file name and its text.
struct UnitFile {
    std::string name;
    std::string text;
};

// fchron.service (one quiet run), fchron.path (the service whenever the caller log has
// been written), fchron.timer (the service every five minutes) and fchron-watch.service
// (one run that watches the log), for systemd.
std::vector<UnitFile> serviceUnits(const UnitSetting& setting);

// A word of a command line (ExecStart=) as systemd reads it back: as it stands where it
// can, else in double quotes with backslash escapes; "%" and "$" doubled, which systemd
// would otherwise expand.
std::string systemdWord(std::string_view word);

// A path of a list (ReadWritePaths=), quoted as a command line's word is; only "%"
// doubled, as systemd expands no variable there.
std::string systemdListWord(std::string_view path);

// A path where systemd takes the rest of the line as one path (PathChanged=): only
// "%" doubled.
std::string systemdPath(std::string_view path);

// Whether `path` is `folder` or lies below it ("/home/bbs" under "/home").
bool liesUnder(std::string_view path, std::string_view folder);

}  // namespace fchron
