/*
 * Turns a --write-units command line into systemd unit files. runWriteUnits makes the folder and
 * the option files' names absolute and gathers them in a UnitsRequest. writeServiceUnits then
 * finds the board's files through fchron.cfg, joins board and request into one UnitSetting, and
 * writes or shows each unit made from it. A command-line value that cannot be used is refused as a
 * usage error before fchron.cfg is read; trouble with the board, the owner or the writing itself
 * gives status 1.
 */
#include "cli/units_command.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cli/home_shorthand.h"
#include "cli/option_output.h"
#include "cli/output_options.h"
#include "cli/record_options.h"
#include "cli/service_units.h"
#include "config/config_file.h"
#include "files/line_reader.h"
#include "files/name_resolver.h"
#include "platform/host.h"
#include "platform/host_examples.h"
#include "platform/host_file.h"
#include "platform/service_host.h"
#include "platform/working_folder.h"
#include "run/failure_report.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

constexpr std::string_view checkSaysMore = " (fchron --check says more)";

// For failures in the board's own files, which get the hint at --check; writeServiceUnits words
// its other failures without it.
std::string cannotWrite(std::string_view why) {
    return "fchron: cannot write the units: " + std::string(why) + std::string(checkSaysMore);
}

// The folder of a host file: systemd's paths are POSIX paths.
std::string folderOf(const std::string& path) {
    // "/srv/www/up.html" gives "/srv/www". For a file directly under the root, such as "/up.html",
    // the slash is at 0 and the cut would leave an empty string, so "/" is returned instead. A
    // path with no slash comes back whole.
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// On success loadConfig has closed the file itself. On failure `failure` is set and nullopt
// returned, so the caller has only the one result to test.
std::optional<RunConfig> readConfig(FileSystem& files, std::string& failure) {
    LineReader reader(files, nullptr);
    try {
        openConfig(reader);
        return loadConfig(reader);
    } catch (const RunFailure& caught) {
        // loadConfig leaves the file open when it throws, so it is closed here. A second failure
        // from closing is dropped, so that the first one, the real cause, is what gets reported.
        try {
            reader.closeAll();
        } catch (const RunFailure&) {
        }
        failure = cannotWrite("fchron.cfg: " + describeFailure(caught));
        return std::nullopt;
    }
}

// The reason a name cannot be resolved is not kept: findUnitBoard words its failure from the name
// as fchron.cfg has it.
std::optional<std::string> resolvedName(const ByteString& name, FileSystem& files) {
    try {
        return resolveFileName(name, files);
    } catch (const RunFailure&) {
        return std::nullopt;
    }
}

// The bulletin's folder and each other written file's, once each, in the order given.
std::vector<std::string> writtenFolders(const UnitBoard& board, const UnitsRequest& request) {
    // The bulletin's folder is always first. Folders are compared as whole strings, so only an
    // equal one is left out; a folder inside one already listed is still added.
    std::vector<std::string> folders{board.bulletinFolder};
    for (const std::string& file : request.writtenFiles) {
        const std::string folder = folderOf(file);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

}  // namespace

// An empty `failure` is the only sign of success, and callers must test it before they use the
// other members: when the bulletin is refused, callerLog is already filled in.
UnitBoard findUnitBoard(FileSystem& files) {
    UnitBoard board;
    const std::optional<RunConfig> config = readConfig(files, board.failure);
    if (!config) {
        return board;
    }
    const std::optional<std::string> log = resolvedName(config->callersLogPath, files);
    const HostEntry logEntry = log ? files.lookUp(*log) : HostEntry{};
    // The log has to exist as a file already, while the bulletin below may still be missing. An
    // unresolved name is tested first, because logEntry is then only a default value.
    if (!log || logEntry.kind != HostEntry::Kind::File) {
        board.failure = cannotWrite(
            "the caller log " +
            (log ? describeHostEntry(logEntry, *log) : quotedVisibleText(config->callersLogPath)) +
            " is no file");
        return board;
    }
    board.callerLog = logEntry.hostPath;
    // A device such as LPT1: has no folder, so it is treated like a name that cannot be resolved
    // and ends in the same refusal below.
    const std::optional<std::string> bulletin = parseDeviceName(config->bulletinPath)
                                                    ? std::nullopt
                                                    : resolvedName(config->bulletinPath, files);
    const HostEntry entry = bulletin ? files.lookUp(*bulletin) : HostEntry{};
    if (bulletin && entry.kind == HostEntry::Kind::File) {
        board.bulletinFolder = folderOf(entry.hostPath);
    } else if (bulletin && entry.kind == HostEntry::Kind::Missing && entry.folderExists) {
        // For a missing file whose folder exists, hostPath is already that folder; passing it
        // through folderOf would go one level too high.
        board.bulletinFolder = entry.hostPath;
    } else {
        board.failure = cannotWrite("the bulletin " + quotedVisibleText(config->bulletinPath) +
                                    " is neither a file nor one to be made in a folder");
    }
    return board;
}

// Joins the two sources without touching the disk. The arguments come out in a fixed order: -C and
// the working folder, the drives, then the run options in the order they were gathered.
UnitSetting unitSettingOf(const UnitBoard& board, const UnitsRequest& request,
                          const std::string& program, const std::string& owner) {
    UnitSetting setting;
    setting.program = program;
    setting.user = owner;
    setting.callerLog = board.callerLog;
    setting.writtenFolders = writtenFolders(board, request);
    // Unlike the written folders these are not made unique: a drive that maps to the working
    // folder lists it a second time.
    setting.readFolders = {request.workingFolder};
    setting.arguments = {"-C", request.workingFolder};
    // Each drive adds one readable folder and two arguments: C with /srv/bbs becomes "--drive" and
    // "C=/srv/bbs".
    for (const auto& [letter, folder] : request.drives) {
        setting.readFolders.push_back(folder);
        setting.arguments.push_back("--drive");
        setting.arguments.push_back(std::string(1, letter) + "=" + folder);
    }
    setting.arguments.insert(setting.arguments.end(), request.runOptions.begin(),
                             request.runOptions.end());
    return setting;
}

// Everything the units depend on is found before the loop, so a failure up to there leaves the
// folder as it was.
int writeServiceUnits(FileSystem& files, const UnitsRequest& request, StandardOutput& out,
                      StandardOutput& errors) {
    const UnitBoard board = findUnitBoard(files);
    if (!board.failure.empty()) {
        errors.write(board.failure + "\n");
        return 1;
    }
    const std::optional<std::string> program = runningProgramPath();
    // The units' user is whoever owns the bulletin's folder, so this needs the folder that
    // findUnitBoard has just found.
    const std::optional<std::string> owner = ownerNameOf(board.bulletinFolder);
    if (!program || !owner) {
        // If both are unknown, only the program's path is named.
        errors.write("fchron: cannot write the units: " +
                     std::string(program ? "the owner of " + visibleText(board.bulletinFolder)
                                         : std::string("the path of fchron")) +
                     " cannot be found\n");
        return 1;
    }
    const UnitSetting setting = unitSettingOf(board, request, *program, *owner);
    for (const UnitFile& unit : serviceUnits(setting)) {
        const std::string path = request.folder + "/" + unit.name;
        // Each unit shown is headed by a "# " line with the path it would have. `quiet` does not
        // silence this output, only the "wrote" lines below.
        if (request.showOnly) {
            out.write("# " + visibleText(path) + "\n" + unit.text + "\n");
            continue;
        }
        // An empty refusal means the file was replaced. The first refusal ends the loop, and units
        // written before it stay in place.
        if (const std::string refusal = replaceHostFile(path, unit.text); !refusal.empty()) {
            errors.write("fchron: cannot write " + visibleText(path) + ": " + refusal + "\n");
            return 1;
        }
        if (!request.quiet) {
            out.write("wrote " + visibleText(path) + "\n");
        }
    }
    return 0;
}

namespace {

// Writes straight to standard error, since the refusals come before runWriteUnits has made its
// output objects, and returns the exit status to pass on.
int refuseValue(std::string_view option, const std::string& value, std::string_view why) {
    writeTo(standardErrorStream, usageErrorLine("bad value '" + visibleText(value) + "' for " +
                                                std::string(option) + ": " + std::string(why) +
                                                homeShorthandNote(value, hostExamples().homeWord)));
    return usageFailed;
}

// A file the run writes, its folder canonical; nullopt where that folder is none.
std::optional<std::string> canonicalFile(const std::string& path) {
    const std::optional<std::string> folder = canonicalHostPath(folderOf(path));
    if (!folder) {
        return std::nullopt;
    }
    // The part taken from `path` starts with its slash, so a root folder is replaced by nothing:
    // "/" and "/up.html" give "/up.html", not "//up.html".
    return (*folder == "/" ? "" : *folder) + path.substr(path.rfind('/'));
}

// The exclusions, the history and the outputs, as the service's command line gives
// them: each file named absolutely (a relative one from where the run starts), and the
// files the run writes among the request's written files. The option and file that
// cannot be named so, or nullopt.
std::optional<std::pair<std::string, std::string>> addRunOptions(const CommandLine& line,
                                                                 const std::string& here,
                                                                 UnitsRequest& request) {
    // With `here` as /srv/bbs, "logs/history" is looked up as "/srv/bbs/logs/history". A refusal
    // part way leaves `request` half filled, and runWriteUnits then returns without using it.
    const auto absolute = [&here](const std::string& path) {
        return canonicalFile(path.starts_with('/') ? path : here + "/" + path);
    };
    const RecordOptions& records = line.records;
    for (const std::string& name : records.excludedCallers) {
        request.runOptions.insert(request.runOptions.end(), {"--exclude-caller", name});
    }
    // These files are only read by the run, so they are not added to writtenFiles. Names and
    // patterns, unlike files, are passed on as given.
    for (const std::string& file : records.callerFiles) {
        const std::optional<std::string> path = absolute(file);
        if (!path) {
            return std::pair{"--exclude-callers-from", file};
        }
        request.runOptions.insert(request.runOptions.end(), {"--exclude-callers-from", *path});
    }
    for (const std::string& pattern : records.filePatterns) {
        request.runOptions.insert(request.runOptions.end(), {"--exclude-file", pattern});
    }
    if (records.historyFile) {
        const std::optional<std::string> path = absolute(*records.historyFile);
        if (!path) {
            return std::pair{"--history", *records.historyFile};
        }
        request.runOptions.insert(request.runOptions.end(), {"--history", *path});
        request.writtenFiles.push_back(*path);
    }
    for (const OutputRequest& output : line.outputs.outputs) {
        const std::string option(optionOfFormat(output.format));
        // "-" stands for standard output: it is not made absolute, and there is no folder to list
        // as written.
        if (output.path == "-") {
            request.runOptions.insert(request.runOptions.end(), {option, "-"});
            continue;
        }
        const std::optional<std::string> path = absolute(output.path);
        if (!path) {
            return std::pair{option, output.path};
        }
        request.runOptions.insert(request.runOptions.end(), {option, *path});
        request.writtenFiles.push_back(*path);
    }
    if (line.outputs.count) {
        request.runOptions.insert(request.runOptions.end(),
                                  {"--count", std::to_string(*line.outputs.count)});
    }
    return std::nullopt;
}

}  // namespace

// line.unitsFolder is dereferenced without a test, so this may be called only when --write-units
// was given.
int runWriteUnits(const CommandLine& line, const DriveFolders& drivesGiven) {
    const std::optional<std::string> given = hostFolderOf(*line.unitsFolder);
    const std::optional<std::string> folder = given ? canonicalHostPath(*given) : std::nullopt;
    const std::vector<std::string> here = workingFolderAndAbove();
    // here.front() is used further down, so an empty list has to be refused as well.
    if (!folder || here.empty()) {
        return refuseValue("--write-units", *line.unitsFolder, "it is not a folder");
    }
    UnitsRequest request;
    if (line.logFile) {
        // The log is named from where fchron was started, as the run names it.
        const std::optional<std::string> log =
            line.logFile->starts_with('/') ? canonicalFile(*line.logFile) : std::nullopt;
        if (!log) {
            return refuseValue("--log", *line.logFile,
                               "the units need a file in a folder that is there");
        }
        // These assignments replace whatever is in the lists, so they must come before
        // addRunOptions, which appends to them.
        request.runOptions = {"--log", *log};
        request.writtenFiles = {*log};
    }
    if (const auto refused = addRunOptions(line, here.front(), request)) {
        return refuseValue(refused->first, refused->second,
                           "the units need a file in a folder that is there");
    }
    for (const auto& [letter, path] : drivesGiven) {
        // A drive folder that cannot be made canonical is kept as it was given rather than
        // refused.
        request.drives[letter] = canonicalHostPath(path).value_or(path);
    }
    // Made only now, because it takes the drives filled in just above.
    HostFileSystem files(request.drives);
    HostStandardOutput out;
    HostStandardOutput errors(standardErrorStream);
    request.folder = *folder;
    request.workingFolder = here.front();
    request.showOnly = line.showUnitsOnly;
    request.quiet = line.quiet;
    return finishOutput(out, writeServiceUnits(files, request, out, errors));
}

}  // namespace fchron
