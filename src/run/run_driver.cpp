#include "run/run_driver.h"

#include <exception>
#include <new>

#include "bulletin/bulletin_writer.h"
#include "config/config_file.h"
#include "run/key_prompt.h"
#include "run/untrapped_report.h"

namespace fchron {

namespace {

// Any other exception means the run's own bookkeeping has broken down.
RunFailure internalFailure() {
    return RunFailure(0, "String space corrupt", FailureClass::Internal, locationOf(CallSite()));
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
    console_.setUp();
    // String memory is taken from the heap as it is needed; an allocation that fails
    // later is the ordinary failure 14 of the string operation that asked for it.
    interactiveConsole_ =
        host_.terminal.standardInputIsTerminal() && host_.terminal.standardOutputIsTerminal();
    savedBreakChecking_ = host_.system.breakChecking();
    host_.system.setBreakChecking(false);
    runProgram();
    return 0;
}

void RunDriver::refuseStartUp(const char* message) {
    const RunFailure refusal(0, message, FailureClass::StartUp, locationOf(CallSite()));
    host_.standardOutput.write(untrappedReport(refusal));
    host_.standardOutput.flush();
}

void RunDriver::runProgram() {
    try {
        runSequence();
    } catch (const RunFailure& failure) {
        handleFailure(failure);
    } catch (const std::bad_alloc&) {
        handleFailure(ordinaryFailure(failure::OutOfStringSpace));
    } catch (...) {
        handleFailure(internalFailure());
    }
}

void RunDriver::runSequence() {
    screen_.start();
    trap_.armTrap(RunPhase::ConfigOpen);
    openConfig(files_);
    trap_.armTrap(RunPhase::ConfigRead);
    config_ = loadConfig(files_);
    trap_.armTrap(RunPhase::Main);
    scanCallerLog(config_.callersLogPath, files_, screen_, scan_);
    writeBulletin(config_, scan_.window, files_);
    screen_.finish();
    endRun();
}

void RunDriver::handleFailure(const RunFailure& failure) {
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
    try {
        console_.beep();
        console_.setForeground(14);
        console_.printLine(ByteString(phaseMessage(phase)));
    } catch (const RunFailure& failure) {
        reportUntrapped(failure);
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
    // Each failing round closes and frees its file, so a few rounds always suffice.
    for (int round = 0; round <= 255; ++round) {
        try {
            files_.closeAll();
            break;
        } catch (const RunFailure& failure) {
            // The file concerned is closed and freed already, so the next round completes.
            reportUntrapped(failure);
            failureRecorded = true;
        } catch (...) {
            reportUntrapped(internalFailure());
            failureRecorded = true;
        }
    }
    if (failureRecorded && interactiveConsole_) {
        showKeyPrompt(console_, host_.keyboard);
    }
    console_.handBack();
    host_.system.setBreakChecking(savedBreakChecking_);
    host_.system.giveBackCriticalErrors();
}

void RunDriver::reportUntrapped(const RunFailure& failure) {
    console_.writeThroughSystem(untrappedReport(failure));
    console_.present();
}

}  // namespace fchron
