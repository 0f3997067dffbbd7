#pragma once

#include <optional>

#include "config/run_config.h"
#include "console/console.h"
#include "console/status_screen.h"
#include "files/line_reader.h"
#include "run/failure_trap.h"
#include "run/host.h"
#include "scan/log_scanner.h"
#include "scan/record_collector.h"
#include "scan/upload_listing.h"

namespace fchron {

// How a run ended: the first failure that ended it, and the phase whose trap took it
// (none for a failure no trap took). A complete run has no failure.
struct RunOutcome {
    std::optional<RunFailure> failure;
    std::optional<RunPhase> trappedBy;
};

// What a run asks of the uploads beyond the DOS program's bulletin, for the host's
// options: the records of the uploads, the exclusions, the history read before the run.
struct RecordRequest {
    // The uploads listed and remembered: at least the bulletin's twelve.
    std::size_t keep = UploadWindow::slotCount;
    UploadExclusions exclusions;
    UploadHistory history;
    // The run has a history (--history): a caller log with no data at all (emptied by a
    // purge) is then a log of no uploads, which lists the history's, instead of the
    // DOS program's failure.
    bool hasHistory = false;
    // Exclusions or a history change which uploads the bulletin lists: its entries are
    // made from the listing. Otherwise the bulletin is the DOS program's own.
    bool shapesBulletin = false;
    // When the run lists, in seconds since 1970 (UTC).
    std::int64_t now = 0;
};

// One run of the program: start-up, the fixed sequence of phases under their
// traps, and the ending. Owns every piece of run-wide state.
class RunDriver {
  public:
    explicit RunDriver(Host& host);

    // Asked before startRun: the scan makes records, and the run lists them.
    void askForRecords(RecordRequest request);

    // The whole run; the value is the process's exit code, which is always 0.
    int startRun();

    // What the run listed, once its scan has ended; none where no records were asked for.
    const std::optional<ListedUploads>& listed() const { return listed_; }
    // The entries the bulletin lists, once the scan has ended: the scan's window, or,
    // where exclusions or a history shape it, the listing's.
    UploadWindow bulletinWindow() const;

    // The disk files the run has opened (fchron.cfg, the caller log, the bulletin), by
    // identity: what no other output may be written over.
    std::vector<FileIdentity> filesOfTheRun() const { return files_.table().filesOfTheRun(); }
    const FailureTrap& trap() const { return trap_; }
    const RunConfig& config() const { return config_; }
    const ScanState& scan() const { return scan_; }
    const Console& console() const { return console_; }
    bool interactiveConsole() const { return interactiveConsole_; }
    const RunOutcome& outcome() const { return outcome_; }
    // The files the run opened or tried to, by resolved name.
    const FileUse& fileUse() const { return files_.fileUse(); }
    // A run that others follow (a watch's) waits for no key after a failure, even on
    // an interactive console: the next run is due when the files change.
    void leaveOutKeyPrompt() { keyPromptAfterFailure_ = false; }

  private:
    void runProgram();
    void runSequence();
    void scanAndList();
    void handleFailure(const RunFailure& failure);
    void enterTrap(RunPhase phase);
    void endRun();
    void ending(bool failureRecorded);
    void reportUntrapped(const RunFailure& failure);
    void refuseStartUp(std::string_view message);
    void noteOutcome(const RunFailure& failure, std::optional<RunPhase> trappedBy);

    Host& host_;
    Console console_;
    StatusScreen screen_;
    LineReader files_;
    FailureTrap trap_;
    RunConfig config_;
    ScanState scan_;
    bool interactiveConsole_ = false;
    bool savedBreakChecking_ = false;
    bool keyPromptAfterFailure_ = true;
    RunOutcome outcome_;
    std::optional<RecordRequest> recordRequest_;
    std::optional<RecordCollector> records_;
    std::optional<ListedUploads> listed_;
};

}  // namespace fchron
