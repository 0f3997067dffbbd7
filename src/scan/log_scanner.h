#pragma once

#include <cstdint>
#include <string_view>

#include "console/status_screen.h"
#include "files/line_reader.h"
#include "scan/caller_context.h"
#include "scan/line_sieve.h"
#include "scan/record_collector.h"
#include "scan/upload_record.h"
#include "scan/upload_window.h"
#include "text/byte_string.h"

namespace fchron {

// A log-on line whose caller and time the log-on rule has yet to write into the
// caller context: the rules in log_scanner.cpp wait with it for an upload line. The line where
// it lies in the caller log's block, or in a copy once that block may go; the position
// of "logged on" in it.
struct DeferredLogOn {
    std::string_view line;
    ByteString copy;
    std::int16_t position = 0;
    bool waiting = false;
};

// What the scan builds; owned by the run driver for the whole run.
struct ScanState {
    // As the log-on rule left it, once no log-on line is deferred.
    CallerContext caller;
    DeferredLogOn deferredLogOn;
    UploadWindow window;
    // Every upload line of the log, however long it is.
    std::int64_t uploadCount = 0;
    // Where the rules' texts may stand in the caller log's blocks; kept for the run, as
    // the log stays open after a failure of the scan.
    LineSieve sieve;
    // Where the run asks for records: each upload line's record, whole. None, and the
    // rules do nothing more than the DOS program's, when no option asks for them.
    RecordCollector* records = nullptr;

    ScanState();
};

// The log-on rule, then the upload rule, on one line of the caller log.
void scanLine(std::string_view line, ScanState& state);

// The bulletin entry of a record, as the upload rule makes it from its upload line, added
// to the window: the same fields, cuts and replaced control bytes; a record with no
// caller gives 28 zero bytes and no time.
void addEntryOf(const UploadRecord& record, UploadWindow& window);

// Whether the log-on rule takes the caller and the time from this line.
bool isLogOnLine(std::string_view line);

// Reads the caller log from start to end under file number 1, ticking the status
// screen before and showing the count after every line, then closes all files.
void scanCallerLog(const ByteString& callersLogPath, LineReader& files, StatusScreen& screen,
                   ScanState& state);

}  // namespace fchron
