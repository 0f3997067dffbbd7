#include "run/run_driver.h"

#include <exception>
#include <new>
#include <optional>
#include <string_view>

#include "bulletin/bulletin_writer.h"
#include "config/config_file.h"
#include "files/file_cause.h"
#include "run/key_prompt.h"
#include "run/untrapped_report.h"

namespace fchron {

namespace {

// Any other exception means the run's own bookkeeping has broken down.
RunFailure internalFailure() {
    return RunFailure(0, "String space corrupt", FailureClass::Internal, locationOf(CallSite()));
}

// Runs `work`; what it raises comes back as the failure it stands for, memory running
// out being 14 "Out of string space". The failure is handled after the exception is
// gone, with whatever memory it held.
template <typename Work>
std::optional<RunFailure> failureOf(Work work) {
    try {
        work();
    } catch (const RunFailure& failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        return ordinaryFailure(failure::OutOfStringSpace);
    } catch (...) {
        return internalFailure();
    }
    return std::nullopt;
}

}  // namespace

RunDriver::RunDriver(Host& host)
    : host_(host),
      console_(host.standardOutput, host.terminal, host.clock),
      screen_(console_),
      files_(host.files, [this](std::string_view bytes) { console_.writeThroughSystem(bytes); }) {
    // While a read waits for its data (a caller log that is a FIFO or a device), the
    // terminal shows where the run stands, not an older frame.
    files_.setBeforeWait([this] { console_.present(); });
}

int RunDriver::startRun() {
    const SystemVersion version = host_.system.version();
    if (version.major < 2) {
        return 0;
    }
    if (version.major == 2 && version.minor < 10) {
        refuseStartUp("Requires DOS 2.10 or later");
        return 0;
    }
    host_.system.takeOverCriticalErrors();
    // The model of the screen is the run's first working memory: where the memory
    // granted cannot hold it, the run is refused before anything is shown.
    try {
        console_.setUp();
    } catch (const std::bad_alloc&) {
        refuseStartUp(failureMessage(failure::OutOfMemory));
        return 0;
    }
    // String memory is taken from the heap as it is needed; an allocation that fails
    // later is the ordinary failure 14 of the string operation that asked for it.
    interactiveConsole_ =
        host_.terminal.standardInputIsTerminal() && host_.terminal.standardOutputIsTerminal();
    savedBreakChecking_ = host_.system.breakChecking();
    host_.system.setBreakChecking(false);
    if (const std::optional<RunFailure> failure = failureOf([this] { runProgram(); })) {
        // Not even the report of a failure could be shown on the screen: it goes to
        // standard output as it is.
        noteOutcome(*failure, std::nullopt);
        host_.standardOutput.write(UntrappedReport(*failure).text());
        host_.standardOutput.flush();
    }
    return 0;
}

void RunDriver::refuseStartUp(std::string_view message) {
    const RunFailure refusal(0, message, FailureClass::StartUp, locationOf(CallSite()));
    noteOutcome(refusal, std::nullopt);
    host_.standardOutput.write(UntrappedReport(refusal).text());
    host_.standardOutput.flush();
}

void RunDriver::runProgram() {
    if (const std::optional<RunFailure> failure = failureOf([this] { runSequence(); })) {
        handleFailure(*failure);
    }
}

void RunDriver::runSequence() {
    screen_.start();
    trap_.armTrap(RunPhase::ConfigOpen);
    openConfig(files_);
    trap_.armTrap(RunPhase::ConfigRead);
    config_ = loadConfig(files_);
    trap_.armTrap(RunPhase::Main);
    scanAndList();
    writeBulletin(config_, bulletinWindow(), files_);
    screen_.finish();
    endRun();
}

void RunDriver::askForRecords(RecordRequest request) {
    recordRequest_ = std::move(request);
}

// The scan, making records where they are asked for, and the run's listing of them.
UploadWindow RunDriver::bulletinWindow() const {
    if (listed_ && recordRequest_->shapesBulletin) {
        return windowOfListing(listed_->listing);
    }
    return scan_.window;
}

// The scan is called from this one place: the optimiser then builds the run's scan loop
// as one piece (see doc/performance.md).
void RunDriver::scanAndList() {
    if (recordRequest_) {
        records_.emplace(recordRequest_->keep, recordRequest_->exclusions);
        scan_.records = &*records_;
    }
    try {
        scanCallerLog(config_.callersLogPath, files_, screen_, scan_);
    } catch (const RunFailure& failure) {
        // Only the first read of a log with no data fails so: no line was scanned.
        if (!recordRequest_ || !recordRequest_->hasHistory ||
            failure.number() != failure::InputPastEndOfFile) {
            throw;
        }
        files_.closeAll();
        screen_.count(scan_.uploadCount);
    }
    if (recordRequest_) {
        listed_ =
            listUploads(*records_, scan_.uploadCount, recordRequest_->history, recordRequest_->now);
    }
}

void RunDriver::handleFailure(const RunFailure& failure) {
    noteOutcome(failure, trap_.takes(failure) ? trap_.armed() : std::nullopt);
    if (trap_.takes(failure)) {
        trap_.setBusy();
        enterTrap(*trap_.armed());
        return;
    }
    reportUntrapped(failure);
    ending(true);
}

// The trap: beep, yellow, the phase's message at the cursor, then the normal end.
// A failure in its own steps is never trapped again.
void RunDriver::enterTrap(RunPhase phase) {
    const std::optional<RunFailure> failure = failureOf([&] {
        console_.beep();
        console_.setForeground(14);
        console_.printLine(ByteString(phaseMessage(phase)));
    });
    if (failure) {
        reportUntrapped(*failure);
        ending(true);
        return;
    }
    endRun();
}

void RunDriver::endRun() {
    ending(false);
}

void RunDriver::ending(bool failureRecorded) {
    trap_.setBusy();
    // The bulletin is still open only when its writing failed: the old one stays.
    files_.table().discardReplacements();
    // Each failing round closes and frees its file, so a few rounds always suffice.
    for (int round = 0; round <= 255; ++round) {
        const std::optional<RunFailure> failure = failureOf([this] { files_.closeAll(); });
        if (!failure) {
            break;
        }
        // The file concerned is closed and freed already, so the next round completes.
        noteOutcome(*failure, std::nullopt);
        reportUntrapped(*failure);
        failureRecorded = true;
    }
    if (failureRecorded && interactiveConsole_ && keyPromptAfterFailure_) {
        showKeyPrompt(console_, host_.keyboard);
    }
    console_.handBack();
    host_.system.setBreakChecking(savedBreakChecking_);
    host_.system.giveBackCriticalErrors();
}

// Only the first failure ended the run. A failure that no file operation explains
// names the file open at the time: a malformed line of the caller log, say. Keeping the
// account is best effort: without memory for it, the run still ends as it would.
void RunDriver::noteOutcome(const RunFailure& failure, std::optional<RunPhase> trappedBy) {
    if (outcome_.failure) {
        return;
    }
    try {
        RunFailure noted = failure;
        recordOpenFileCause(noted, files_.openFile(1), host_.files);
        outcome_.failure = std::move(noted);
        outcome_.trappedBy = trappedBy;
    } catch (const std::bad_alloc&) {
    }
}

void RunDriver::reportUntrapped(const RunFailure& failure) {
    console_.writeThroughSystem(UntrappedReport(failure).text());
    console_.present();
}

}  // namespace fchron
