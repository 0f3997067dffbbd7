#pragma once

#include <cstdint>
#include <string_view>

#include "console/status_screen.h"
#include "files/line_reader.h"
#include "scan/caller_context.h"
#include "scan/line_sieve.h"
#include "scan/upload_window.h"
#include "text/byte_string.h"
#include "text/fixed_field.h"

namespace fchron {

// A log-on line whose caller and time have not been taken into the caller context yet:
// only an upload line needs them, and most calls upload nothing. The line where it lies
// in the caller log's block, or in a copy once that block may go; the place of
// "logged on" in it.
struct HeldLogOn {
    std::string_view line;
    ByteString copy;
    std::int16_t place = 0;
    bool held = false;
};

// What the scan builds; owned by the run driver for the whole run.
struct ScanState {
    // As the log-on rule left it, once no log-on line is held (heldLogOn).
    CallerContext caller;
    HeldLogOn heldLogOn;
    UploadWindow window;
    // Every upload line of the log, however long it is.
    std::int64_t uploadCount = 0;
    // Watches the caller log's blocks; kept for the run, as the log stays open after a
    // failure of the scan.
    LineSieve sieve;

    ScanState();
};

// The log-on rule, then the upload rule, on one line of the caller log.
void scanLine(std::string_view line, ScanState& state);

// Whether the log-on rule takes the caller and the time from this line.
bool isLogOnLine(std::string_view line);

// Reads the caller log from start to end under file number 1, ticking the status
// screen before and showing the count after every line, then closes all files.
void scanCallerLog(const ByteString& callersLogPath, LineReader& files, StatusScreen& screen,
                   ScanState& state);

}  // namespace fchron
