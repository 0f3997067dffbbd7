#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_options.h"
#include "cli/record_options.h"

namespace fchron {

// What the command line asks for. Without arguments it is the plain run.
enum class Request { Run, Check, Preview, Help, Version, UsageError, WriteUnits };

// --color[=WHEN]: when --preview writes colours.
enum class ColourWhen {
    Auto,  // on a terminal that shows them, unless NO_COLOR asks for none
    Always,
    Never,
};

// --drive L=DIR: DOS drive L: is the host folder DIR.
struct DriveOption {
    char letter = 'C';  // A-Z
    std::string folder;
};

struct CommandLine {
    Request request = Request::Run;
    bool quiet = false;
    bool watch = false;  // --watch: run again whenever a file the run reads changes
    // -C DIR: the folders to change to before anything else, each from the one before.
    std::vector<std::string> directories;
    std::vector<DriveOption> drives;
    std::optional<std::string> previewFile;  // --preview FILE
    std::optional<std::string> logFile;      // --log FILE: a line for each failed run
    ColourWhen colour = ColourWhen::Auto;
    std::optional<std::string> unitsFolder;  // --write-units DIR
    bool showUnitsOnly = false;              // --write-units with --check: shown, not written
    RecordOptions records;                   // --exclude-..., --history
    OutputOptions outputs;                   // --ansi, --ascii, --json, --html, --atom, --count
    std::string usageError;                  // UsageError: what is wrong, naming the argument
};

// The arguments after the program's name, parsed the GNU way: short and long forms,
// short options bundled (-qd C=/x), a long option's value after "=" or as the next
// argument, an unambiguous beginning of a long option for the whole, "--" ending the
// options. The one argument that is not an option is the file of --preview. --help
// and --version win over everything else, a usage error included; "/?", as Windows
// programs take it, is --help.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The usage text of --help, and the text of --version.
std::string helpText();
std::string versionText();

// The line, with its line end, that a usage error writes to standard error.
std::string usageErrorLine(std::string_view error);

}  // namespace fchron
