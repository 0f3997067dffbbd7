/*
 * Runs --watch on the host by handing watchBulletin a change watch and three callbacks: one makes
 * a run and returns the files it used, one turns a name into a host path to follow, and one tells
 * the user what is waited for. The change watch, the wait line, the folders already told of and
 * the last run's files live in watchCommand and so last from run to run, while each run gets its
 * own file system. watchCheckLines lists what would be followed without making a run.
 */
#include "cli/watch_command.h"

#include <algorithm>

#include "cli/bulletin_watch.h"
#include "cli/failure_log.h"
#include "cli/option_output.h"
#include "cli/run_command.h"
#include "platform/host.h"
#include "platform/log_file.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

// For a missing file hostPath is the part of the path that is there and missingPart the rest, so a
// file that does not exist yet can be waited for. An empty missingPart means the whole path is
// there.
WatchedFile watchedFileOf(const HostEntry& entry) {
    if (entry.kind == HostEntry::Kind::Missing) {
        return {entry.hostPath, entry.missingPart};
    }
    return {entry.hostPath, {}};
}

WatchedFile lookUpIn(const DriveFolders& drives, const std::string& resolvedName) {
    HostFileSystem files(drives);
    return watchedFileOf(files.lookUp(resolvedName));
}

std::string shownPath(const WatchedFile& file) {
    if (file.missingPart.empty()) {
        return visibleText(file.hostPath);
    }
    return visibleText(file.hostPath) + " (no " + visibleText(file.missingPart) + " there yet)";
}

// The colon counts as a separator too, so both "C:\DATA\FCHRON.CFG" and "C:FCHRON.CFG" give
// "FCHRON.CFG".
std::string lastPart(const std::string& resolvedName) {
    const std::size_t separator = resolvedName.find_last_of("\\:/");
    return separator == std::string::npos ? resolvedName : resolvedName.substr(separator + 1);
}

// Whole seconds have no decimal: 2000 gives "2". Otherwise the last digit of the tenths goes
// behind the point: 1500 has 15 tenths and gives "1.5". Anything finer is cut off, not rounded, so
// 1250 gives "1.2".
std::string seconds(int milliseconds) {
    const std::string tenths = std::to_string(milliseconds / 100);
    return milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000)
                                    : tenths.substr(0, tenths.size() - 1) + "." + tenths.back();
}

// The host files the options name that a run reads (the exclusion files, the history)
// and writes (the history), named as from the working folder.
struct OptionFiles {
    explicit OptionFiles(const RecordOptions& records) {
        for (const std::string& file : records.callerFiles) {
            read.push_back(absoluteHostPath(file));
        }
        if (records.historyFile) {
            read.push_back(absoluteHostPath(*records.historyFile));
            // The history is both read and written, so the name just added to `read` goes into
            // `written` as well.
            written.push_back(read.back());
        }
    }
    // An exact comparison is enough, because watchCommand hands out these very strings among the
    // files of each run.
    bool holds(const std::string& name) const {
        return std::find(read.begin(), read.end(), name) != read.end();
    }

    std::vector<std::string> read;
    std::vector<std::string> written;
};

// The status screen's last row says what the watch waits for, until the next run
// draws the screen again.
class WaitLine {
  public:
    // Whether to show the line, and the terminal's size, are settled once here; a window resized
    // later is not noticed.
    WaitLine(bool quiet, const TerminalEnvironment& environment) {
        HostTerminal terminal;
        shown_ = !quiet && cursorAddressable(environment) && terminal.standardOutputIsTerminal();
        if (shown_) {
            size_ = terminal.size();
        }
    }

    void show(const std::vector<std::string>& resolvedNames) {
        if (!shown_) {
            return;
        }
        std::string text = "Waiting for ";
        for (std::size_t i = 0; i < resolvedNames.size(); ++i) {
            // Three names A, B and C become "A, B or C": nothing before the first, " or " before
            // the last, a comma before those between.
            text += (i == 0                          ? ""
                     : i + 1 == resolvedNames.size() ? " or "
                                                     : ", ") +
                    visibleText(lastPart(resolvedNames[i]));
        }
        text += " to change; Ctrl-C ends the watch";
        // Where the size is not known, 25 rows of 80 columns are assumed.
        const int rows = size_ ? size_->rows : 25;
        const std::size_t columns = size_ ? static_cast<std::size_t>(size_->columns) : 80;
        // Kept one short of the full width, so 79 characters on 80 columns: filling the last cell
        // of the bottom row can make a terminal wrap and scroll the status screen.
        if (text.size() >= columns) {
            text.resize(columns > 0 ? columns - 1 : 0);
        }
        HostStandardOutput out;
        // Moves the cursor to the first column of the last row, clears that row and writes the
        // text there.
        out.write("\x1b[" + std::to_string(rows) + ";1H\x1b[2K" + text);
        out.flush();
    }

    // The shell's prompt after the watch starts on a line of its own.
    void end() {
        if (shown_) {
            HostStandardOutput out;
            out.write("\r\n");
            out.flush();
        }
    }

  private:
    bool shown_ = false;
    std::optional<TerminalSize> size_;
};

// Folders polled are told once, unless the watch is quiet.
class PollNotice {
  public:
    explicit PollNotice(bool quiet) : quiet_(quiet) {}

    void tell(const std::vector<PolledFolder>& polled) {
        for (const PolledFolder& folder : polled) {
            // A quiet watch leaves before the folder is recorded. Otherwise told_ keeps each
            // folder from being told again, though tell is handed the full list each time.
            if (quiet_ || std::find(told_.begin(), told_.end(), folder.hostPath) != told_.end()) {
                continue;
            }
            told_.push_back(folder.hostPath);
            HostStandardOutput(standardErrorStream)
                .write("fchron: " + visibleText(folder.hostPath) + " sends no notice of changes (" +
                       folder.reason + "): looking at it every " +
                       seconds(ChangeWatch::pollMilliseconds) + " seconds\n");
        }
    }

  private:
    bool quiet_;
    std::vector<std::string> told_;
};

}  // namespace

int watchCommand(const CommandLine& line, const TerminalEnvironment& environment,
                 const DriveFolders& drives) {
    HostChangeWatch watch;
    watch.takeEndings();
    WaitLine waitLine(line.quiet, environment);
    PollNotice pollNotice(line.quiet);
    const OptionFiles optionFiles(line.records);
    // A run refused before it opened a file (an exclusion file that cannot be read)
    // follows the files of the run before.
    std::vector<std::string> lastRead;
    WatchServices services{
        watch,
        [&] {
            // Made anew for each run, so no open file or other state passes from one run to the
            // next.
            HostFileSystem files(drives);
            RunEnd end = runBulletin(files, line, environment, drives);
            // A failed run does not end the watch: its line is reported and the files it used are
            // still returned, so that a change to one of them can start the next run.
            if (end.failureLine) {
                writeTo(standardErrorStream, *end.failureLine);
                logFailure(line, *end.failureLine);
            }
            WatchedRun used = std::move(end.used);
            if (used.filesRead.empty()) {
                used.filesRead = lastRead;
            }
            // Saved before the option files are added. Saved after, a refused run would take them
            // over from lastRead and add them again, and the list would grow with each refusal.
            lastRead = used.filesRead;
            used.filesRead.insert(used.filesRead.end(), optionFiles.read.begin(),
                                  optionFiles.read.end());
            used.filesWritten.insert(used.filesWritten.end(), optionFiles.written.begin(),
                                     optionFiles.written.end());
            return used;
        },
        [&](const std::string& name) {
            // Option files are host paths already and must not go through the drive lookup, which
            // is for the names the run resolved.
            return optionFiles.holds(name) ? WatchedFile{name, {}} : lookUpIn(drives, name);
        },
        [&](const std::vector<std::string>& resolvedNames) {
            // The notice comes first, so that the wait line is drawn last and the cursor rests
            // there.
            pollNotice.tell(watch.polledFolders());
            waitLine.show(resolvedNames);
        },
    };
    // The callbacks hold references to the locals above, so `services` must not outlive this
    // function.
    const int status = watchBulletin(services);
    waitLine.end();
    return status;
}

std::vector<std::string> watchCheckLines(const DriveFolders& drives,
                                         const std::vector<std::string>& filesRead,
                                         const RecordOptions& records) {
    std::vector<std::string> lines{
        "with --watch, a run follows each change to the files a run "
        "reads, " +
        seconds(watchQuietMilliseconds) + " seconds after the last; watched:"};
    std::vector<WatchedFile> files;
    for (const std::string& name : filesRead) {
        // Looked up as the watch itself does it, so a file not there yet is shown with the part
        // that is missing.
        files.push_back(lookUpIn(drives, name));
        lines.push_back("  " + visibleText(name) + ": " + shownPath(files.back()));
    }
    for (const std::string& path : OptionFiles(records).read) {
        files.push_back({path, {}});
        lines.push_back("  " + visibleText(path));
    }
    HostChangeWatch watch;
    // The files have to be followed before the polled folders are asked for. The watch is then
    // dropped at the end of the function without waiting for anything.
    watch.follow(files);
    for (const PolledFolder& folder : watch.polledFolders()) {
        lines.push_back("  " + visibleText(folder.hostPath) + " sends no notice of changes (" +
                        folder.reason + "): looked at every " +
                        seconds(ChangeWatch::pollMilliseconds) + " seconds");
    }
    return lines;
}

}  // namespace fchron
