/*
 * Foretells how a run would fare with its setup and reports it line by line. SetupCheck goes
 * through fchron.cfg, the caller log and the bulletin in that order, because the first names the
 * other two and the bulletin is compared with both files. Each step adds its findings with say()
 * and calls stop() where a run would fail; the first failure decides the closing line. The config
 * and the log are read through the LineReader, while the bulletin is never opened, only judged
 * from its name, its host entry and the free room.
 */
#include "check/setup_check.h"

#include <cstdint>
#include <string_view>

#include "check/line_end_survey.h"
#include "config/config_file.h"
#include "config/run_config.h"
#include "failure/host_failure.h"
#include "files/file_cause.h"
#include "files/line_reader.h"
#include "files/name_resolver.h"
#include "platform/host_examples.h"
#include "run/failure_report.h"
#include "scan/log_scanner.h"
#include "text/plural.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

// Must be the number openConfig opens fchron.cfg under, since showConfigLines reads through it;
// stop() also looks up the open file by it.
constexpr std::int16_t fileNumber = 1;

// The bulletin's bytes at their longest, but for the BBS name: twenty lines, each entry
// as long as it can be, with a margin.
constexpr std::uint64_t longestBulletinSize = 2048;

// Device and inode together identify a file, so two different paths to one file are still caught.
// False when b was never looked up or when either is not an ordinary file.
bool sameFile(const HostEntry& a, const std::optional<HostEntry>& b) {
    return b && a.kind == HostEntry::Kind::File && b->kind == HostEntry::Kind::File &&
           a.device == b->device && a.inode == b->inode;
}

// Serves for one check: run() moves the result out. The steps hand facts on through members:
// checkConfig fills config_ and configEntry_, checkCallerLog fills logEntry_, and both the log and
// the bulletin step may add to waits_, which conclude() reads.
class SetupCheck {
  public:
    SetupCheck(FileSystem& files, const HintSource* drives, const RecordCheck* records)
        : files_(files), reader_(files, nullptr), hints_(files, drives), records_(records) {}

    CheckResult run() {
        // A missing caller log still leaves the bulletin's place worth a look.
        if (checkConfig()) {
            checkCallerLog();
            checkBulletin();
        }
        conclude();
        // Taken after the last step so that it covers whatever reader_ has read; the line-end
        // survey reads through files_ and its own handle instead.
        result_.filesRead = reader_.fileUse().read();
        return std::move(result_);
    }

  private:
    void say(std::string line) { result_.lines.push_back(std::move(line)); }

    // Takes an absent hint and does nothing, so callers can pass a look-up's answer straight on.
    void hint(const std::optional<std::string>& hint) {
        if (hint) {
            say("  " + *hint);
            result_.hinted = true;
        }
    }

    // A run would end here, in this trap, unless it has ended before.
    void stop(RunPhase trap, RunFailure failure) {
        // The cause is recorded before the files are closed, while the reader can still tell which
        // file is open under the number.
        recordOpenFileCause(failure, reader_.openFile(fileNumber), files_);
        closeQuietly();
        // The first failure keeps its place as the result, since a run would get no further; a
        // later one only adds a line. With a bad log and a bad bulletin, the trap and the failure
        // are the log's.
        if (result_.failure) {
            say("  a run would fail here too: " + describeFailure(failure));
            return;
        }
        say("  a run stops here: " + describeFailure(failure));
        result_.failure = std::move(failure);
        result_.trap = trap;
    }

    void closeQuietly() {
        try {
            reader_.closeAll();
        } catch (const RunFailure&) {
            // Only read from: nothing is lost.
        }
    }

    void conclude() {
        if (result_.trap) {
            say("A run would end with \"" + std::string(phaseMessage(*result_.trap)) + "\".");
        } else {
            // The waits are told only on this branch: a run that stops does not reach "Done!"
            // however long it waits.
            say("A run would complete with \"Done!\"" + waitsText() + ".");
        }
    }

    // " once a writer has sent ... and a reader ...", or nothing.
    std::string waitsText() const {
        std::string text;
        for (std::size_t i = 0; i < waits_.size(); ++i) {
            text += (i == 0 ? " once " : " and ") + waits_[i];
        }
        return text;
    }

    std::optional<ByteString> resolved(const ByteString& name) {
        try {
            return resolveFileName(name, files_);
        } catch (const RunFailure&) {
            return std::nullopt;  // the opening that follows fails the same way
        }
    }

    // The host file a name leads to, with its size and line ends, or where it is missing.
    std::optional<HostEntry> describeFile(const ByteString& name, bool surveyEnds) {
        // An unresolvable name returns nothing and says nothing, as the caller's own opening
        // reports that failure.
        const std::optional<ByteString> dosName = resolved(name);
        if (!dosName) {
            return std::nullopt;
        }
        const HostEntry entry = files_.lookUp(*dosName);
        if (entry.kind == HostEntry::Kind::Missing || entry.kind == HostEntry::Kind::NoSuchDrive) {
            say("  not found: " + describeHostEntry(entry, *dosName));
            hint(hints_.forMissingName(*dosName));
            hint(hints_.forShortName(entry));
            return entry;
        }
        if (entry.kind == HostEntry::Kind::Refused) {
            say("  " + describeHostEntry(entry, *dosName));
            return entry;
        }
        std::string line = "  host file: " + visibleText(entry.hostPath);
        if (entry.runsTerminal) {
            line += ", the terminal fchron runs on, which a run never reads";
        }
        if (entry.kind == HostEntry::Kind::File) {
            line += ", " + plural(entry.size, "byte", "bytes");
            // Only an ordinary file gets here, so a FIFO or a device is not opened for the survey.
            // A survey that fails merely leaves the line ends out of the text.
            const std::optional<LineEnds> ends =
                surveyEnds ? surveyLineEnds(files_, *dosName) : std::nullopt;
            if (ends) {
                line += ", " + describeLineEnds(*ends);
            }
        }
        say(line);
        return entry;
    }

    // Opens the config twice: the first pass shows its lines even if they cannot be loaded, the
    // second loads them the way a run does. False means config_ was not filled, so run() must skip
    // the steps that take their paths from it.
    bool checkConfig() {
        say("fchron.cfg");
        configEntry_ = describeFile("fchron.cfg", true);
        // Only a missing file sets off the search nearby; one that exists but is refused does not.
        if (configEntry_ && configEntry_->kind == HostEntry::Kind::Missing) {
            if (const std::optional<ConfigNearby> nearby = hints_.forConfigNearby()) {
                hint(nearby->hint);
                result_.runHint = nearby->tryFolder;
            }
        }
        try {
            openConfig(reader_);
        } catch (RunFailure& failure) {
            stop(RunPhase::ConfigOpen, std::move(failure));
            return false;
        }
        showConfigLines();
        try {
            openConfig(reader_);
            config_ = loadConfig(reader_);
        } catch (RunFailure& failure) {
            stop(RunPhase::ConfigRead, std::move(failure));
            return false;
        }
        hint(SetupHints::forBbsName(config_.bbsName));
        return true;
    }

    // The lines as a run reads them, every byte visible; the file is open.
    void showConfigLines() {
        static const char* const labels[] = {
            "line 1, BBS name:     ", "line 2, TriBBS folder:", "line 3, bulletin:     "};
        // Once a read has failed, the remaining labels show "missing" without another read. A file
        // of one line shows that line and then "missing" twice.
        bool more = true;
        std::optional<ByteString> firstLine;
        for (const char* label : labels) {
            std::string shown = "missing";
            if (more) {
                try {
                    const ByteString line = reader_.readLine(fileNumber);
                    // Keeps the first line through the later turns. The optional tells an empty
                    // first line from one not yet read.
                    firstLine = firstLine ? firstLine : line;
                    shown = quotedVisibleText(line);
                } catch (const RunFailure&) {
                    more = false;
                }
            }
            say(std::string("  ") + label + " " + shown);
        }
        // Frees the file number, which checkConfig opens again right after.
        closeQuietly();
        if (firstLine) {
            hint(SetupHints::forConfigText(*firstLine));
        }
    }

    // Scans the log line by line with the run's own scanLine, then tells what was found. It ends
    // early for a FIFO, which is left unopened, for an empty log that a history makes up for, and
    // for a failure, which goes to stop().
    void checkCallerLog() {
        const std::optional<ByteString> dosName = resolved(config_.callersLogPath);
        say("caller log: " +
            (dosName ? visibleText(*dosName) : quotedVisibleText(config_.callersLogPath)));
        logEntry_ = describeFile(config_.callersLogPath, true);
        if (logEntry_ && logEntry_->kind == HostEntry::Kind::Fifo) {
            // Opening it would wait for a writer, and reading it would take the bytes.
            say("  a FIFO: a run reads what a writer sends into it, up to the writer's end; "
                "the check does not open it");
            waits_.push_back("a writer has sent the caller log");
            return;
        }
        std::uint64_t lines = 0;
        std::uint64_t logOns = 0;
        std::uint64_t uploads = 0;
        ScanState scan;
        std::optional<RecordCollector> collector;
        if (records_) {
            for (const std::string& line : describeRecordRequest(*records_)) {
                say(line);
            }
            // scan.records points into this optional, so the collector must be in place before the
            // scan and stay there until it is over.
            collector.emplace(records_->request.keep, records_->request.exclusions);
            scan.records = &*collector;
        }
        // Tells a failed opening, which has no line to name, from a failure during the scan.
        bool opened = false;
        try {
            // The scan of a run, without its screen.
            reader_.openForInput(config_.callersLogPath, fileNumber);
            opened = true;
            // Whatever fails, reading, scanning or looking for more, concerns line lines + 1.
            do {
                // The read comes before the first test for the end, so an empty log fails here
                // with InputPastEndOfFile while lines is still 0; the handler below relies on
                // that.
                const std::string_view line = reader_.readLineView(fileNumber);
                logOns += isLogOnLine(line) ? 1 : 0;
                const std::int64_t before = scan.uploadCount;
                scanLine(line, scan);
                // scanLine reports an upload only through the count in scan, so comparing it
                // before and after shows whether this line was one.
                uploads += scan.uploadCount != before ? 1 : 0;
                ++lines;
            } while (reader_.atEnd(fileNumber) == 0);
            reader_.closeAll();
        } catch (RunFailure& failure) {
            // An empty log ends a run unless it has a history to list. The lines == 0 test matters
            // because the same failure after the first line is a real stop. records_ being set
            // means the collector exists.
            if (lines == 0 && failure.number() == failure::InputPastEndOfFile && records_ &&
                records_->request.hasHistory) {
                say("  empty: with a history, a run lists the history's uploads");
                closeQuietly();
                sayListing(*collector, 0);
                return;
            }
            if (opened) {
                say("  the scan stops at line " + std::to_string(lines + 1));
            }
            stop(RunPhase::Main, std::move(failure));
            return;
        }
        say("  a run finds " + plural(logOns, "log-on line", "log-on lines") + " and " +
            plural(uploads, "upload line", "upload lines") + " in " +
            plural(lines, "line", "lines"));
        // With records the uploads are shown as the final listing, history included. Without them
        // only the newest is shown, from the highest slot, and nothing when the log holds no
        // upload.
        if (collector) {
            sayListing(*collector, scan.uploadCount);
        } else if (uploads > 0) {
            say("  the newest upload, as its bulletin line: " +
                quotedVisibleText(scan.window.slot(UploadWindow::slotCount)));
        }
    }

    // Needs records_ to be set; both calls pass a collector, which exists only then. The count is
    // 0 for an empty log, whose listing comes from the history.
    void sayListing(const RecordCollector& collector, std::int64_t uploadCount) {
        const ListedUploads listed =
            listUploads(collector, uploadCount, records_->request.history, records_->request.now);
        for (const std::string& line : describeListing(*records_, listed)) {
            say(line);
        }
    }

    // A run's opening for output would fail with this.
    void predict(int number, const ByteString& dosName, const HostEntry& entry) {
        // Nothing was opened, so no real failure was caught: one is made from its number, and the
        // looked-up entry is recorded as its cause.
        RunFailure failure = ordinaryFailure(number);
        failure.recordCause({FileAction::OpenForWriting, dosName, entry});
        stop(RunPhase::Main, std::move(failure));
    }

    // The name is tried as a device first, and only a name that is none is resolved and looked up
    // as a file. The two ways have their own checks and do not meet again.
    void checkBulletin() {
        const ByteString& name = config_.bulletinPath;
        if (const std::optional<DeviceName> device = parseDeviceName(name)) {
            checkBulletinDevice(*device, name);
            return;
        }
        ByteString dosName;
        try {
            // What the opening would raise before it asks the host anything.
            if (name.empty()) {
                // Raised inside the try so that an empty name is reported by the same handler as
                // one that does not resolve.
                raiseOrdinary(failure::BadFileNameOrNumber);
            }
            dosName = resolveFileName(name, files_);
        } catch (RunFailure& failure) {
            // dosName is still empty here, so the name is shown as the config gives it.
            say("bulletin: " + quotedVisibleText(name));
            recordFileCause(failure, FileAction::OpenForWriting, {name, false}, files_);
            stop(RunPhase::Main, std::move(failure));
            return;
        }
        say("bulletin: " + visibleText(dosName));
        checkBulletinFile(dosName, files_.lookUp(dosName));
    }

    void checkBulletinDevice(const DeviceName& device, const ByteString& name) {
        say("bulletin: " + quotedVisibleText(name));
        // The options and the direction are checked before the host is asked for the device, so a
        // name wrong in both ways is reported for its options or direction.
        try {
            checkDeviceOptions(device);
            checkDeviceDirection(device.device, FileMode::Output);
        } catch (RunFailure& failure) {
            recordFileCause(failure, FileAction::OpenForWriting, {name, false}, files_);
            stop(RunPhase::Main, std::move(failure));
            return;
        }
        if (!files_.hasDevice(hostDeviceOf(device.device))) {
            say("  the device " + deviceNameOf(device.device) + ", which this host does not have");
            RunFailure failure = ordinaryFailure(failure::DeviceUnavailable);
            // There is no host entry to record for a device the host lacks.
            failure.recordCause({FileAction::OpenForWriting, name, std::nullopt});
            stop(RunPhase::Main, std::move(failure));
            return;
        }
        say("  the device " + deviceNameOf(device.device) + ", written directly");
    }

    // A new file is made for the bulletin: its disk must have room for it and for one
    // more entry, or the run ends with "Disk full" as it makes or writes the file.
    void checkRoomForNewFile(const ByteString& dosName, const HostEntry& entry) {
        // When the host cannot tell the free room, nothing is foretold.
        const std::optional<FreeRoom> room = files_.freeRoomFor(dosName);
        if (!room) {
            return;
        }
        // A BBS name of 20 bytes makes this 2068; a disk with exactly that much free still passes.
        const std::uint64_t needed = longestBulletinSize + config_.bbsName.size();
        // Zero free files counts only where the file system keeps such a count; elsewhere the zero
        // says nothing. This test comes first, since a disk may have bytes to spare and still take
        // no new file.
        if (room->filesCounted && room->files == 0) {
            say("  its disk has no room for another file (no free inode)");
        } else if (room->bytes < needed) {
            say("  its disk has " + plural(room->bytes, "byte", "bytes") +
                " free, fewer than the bulletin's " + std::to_string(needed));
        } else {
            return;
        }
        // Both shortages end a run alike; only enough room returns before this.
        predict(failure::DiskFull, dosName, entry);
    }

    void checkBulletinFile(const ByteString& dosName, const HostEntry& entry) {
        const std::string where = visibleText(entry.hostPath);
        switch (entry.kind) {
            case HostEntry::Kind::File:
                checkExistingBulletin(dosName, entry);
                return;
            case HostEntry::Kind::Missing:
                // A missing file is no failure while its folder exists, as a run creates it.
                // Without the folder it is handled like a missing drive, as a path not found.
                if (entry.folderExists) {
                    checkNewBulletin(dosName, entry);
                    return;
                }
                [[fallthrough]];
            case HostEntry::Kind::NoSuchDrive:
                say("  not found: " + describeHostEntry(entry, dosName));
                hint(hints_.forMissingName(dosName));
                hint(hints_.forShortName(entry));
                predict(failure::PathNotFound, dosName, entry);
                return;
            case HostEntry::Kind::Refused:
                say("  " + describeHostEntry(entry, dosName));
                predict(failure::PathFileAccessError, dosName, entry);
                return;
            case HostEntry::Kind::Folder:
                say("  a folder: " + where);
                predict(failure::PathFileAccessError, dosName, entry);
                return;
            case HostEntry::Kind::CharacterDevice:
                say("  a device, " + where + ", written directly");
                // A device passes unless the look-up already met an error in opening it.
                if (entry.openingError != HostError::None) {
                    predictOpening(dosName, entry);
                }
                return;
            case HostEntry::Kind::BlockDevice:
                say("  a disk, " + where + ": a run never writes a bulletin over a disk");
                predict(failure::PathFileAccessError, dosName, entry);
                return;
            case HostEntry::Kind::Fifo:
                say("  a FIFO, " + where +
                    ": a run waits for a reader to open it, then writes the bulletin to it");
                // Waiting is no failure, so this goes to the closing line and not to stop().
                waits_.push_back("a reader has opened the bulletin");
                return;
            case HostEntry::Kind::Other:
                if (entry.openingError != HostError::None) {
                    checkLinkLeadingNowhere(dosName, entry);
                    return;
                }
                say("  neither a file nor a device: " + where);
                return;
        }
    }

    // A symbolic link whose file does not exist: the run opens it as it opens any
    // bulletin, and meets what the host reported for the link.
    void checkLinkLeadingNowhere(const ByteString& dosName, const HostEntry& entry) {
        say("  a symbolic link to no file: " + visibleText(entry.hostPath));
        // predictOpening has already reported the failure when it returns true, so the line about
        // making the file is said only otherwise.
        if (!predictOpening(dosName, entry)) {
            say("  a run makes the file it leads to");
        }
    }

    // What the run's opening for output would meet at its first opening and, where that
    // finds no file, at the making of a new one, as the entry's look-up forecasts it.
    // True when a run would fail there.
    bool predictOpening(const ByteString& dosName, const HostEntry& entry) {
        try {
            // NotFound is let through because a run then goes on to make the file; whether that
            // would work is what replacementError says. An AccessDenied in openingError, by
            // contrast, fails at the first opening and the second test is not reached.
            if (entry.openingError != HostError::None &&
                entry.openingError != HostError::NotFound) {
                raiseOutputOpenFailure(entry.openingError, OutputStep::FirstOpening);
            }
            if (entry.replacementError != HostError::None) {
                raiseOutputOpenFailure(entry.replacementError, OutputStep::Creation);
            }
        } catch (RunFailure& failure) {
            failure.recordCause({FileAction::OpenForWriting, dosName, entry});
            stop(RunPhase::Main, std::move(failure));
            return true;
        }
        return false;
    }

    void checkExistingBulletin(const ByteString& dosName, const HostEntry& entry) {
        say("  an existing file, " + visibleText(entry.hostPath) + ", " +
            plural(entry.size, "byte", "bytes"));
        // Both entries come from the earlier steps, so this must run after them. The comparison
        // comes before the tests for writing, so that a bulletin path leading to the log or the
        // config fails even when the file could be written.
        for (const auto& [read, what] :
             {std::pair{&logEntry_, "the caller log"}, std::pair{&configEntry_, "fchron.cfg"}}) {
            if (sameFile(entry, *read)) {
                say(std::string("  warning: this is ") + what +
                    " itself; a run never writes the bulletin over it");
                predict(failure::PathFileAccessError, dosName, entry);
                return;
            }
        }
        // The order matters: a file that may not be written fails whatever its folder allows, and
        // both in-place branches count on it being writable. Only the last branch makes a new
        // file, so only that one asks about the room on the disk.
        if (!entry.writable) {
            say("  it may not be written: " + describeRefusal(entry, "written"));
            predict(failure::PathFileAccessError, dosName, entry);
        } else if (!entry.folderWritable) {
            say("  its folder takes no new file: the bulletin is written over it in place");
        } else if (entry.replacementError == HostError::AccessDenied) {
            say("  no new file may take its place (" + std::string(hostExamples().inPlaceReasons) +
                "): the bulletin is written over it in place");
        } else {
            say("  its folder takes a new file: the new bulletin replaces it whole");
            checkRoomForNewFile(dosName, entry);
        }
    }

    void checkNewBulletin(const ByteString& dosName, const HostEntry& entry) {
        say("  a file to be created: " + visibleText(entry.newFilePath));
        if (!entry.nearMatches.empty()) {
            say("  (" + describeHostEntry(entry, dosName) + ")");
        }
        if (entry.folderWritable) {
            say("  its folder takes the new file");
            // The room is looked at only when no failure of the opening is foretold; otherwise
            // stop() would be called a second time for the same bulletin.
            if (!predictOpening(dosName, entry)) {
                checkRoomForNewFile(dosName, entry);
            }
        } else {
            say("  its folder takes no new file");
            predict(failure::PathFileAccessError, dosName, entry);
        }
    }

    FileSystem& files_;
    LineReader reader_;
    SetupHints hints_;
    RunConfig config_;
    std::optional<HostEntry> configEntry_;
    // Unset when the name did not resolve or the step was not reached; sameFile then answers
    // false.
    std::optional<HostEntry> logEntry_;
    std::vector<std::string> waits_;  // what a run would wait for, in order
    // Not owned, and null when the run keeps no records; the log step then scans without a
    // collector.
    const RecordCheck* records_;
    CheckResult result_;
};

}  // namespace

// The checker lives only for this call, so files, drives and records need to last no longer than
// that. records may be null.
CheckResult checkSetup(FileSystem& files, const HintSource* drives, const RecordCheck* records) {
    return SetupCheck(files, drives, records).run();
}

}  // namespace fchron
