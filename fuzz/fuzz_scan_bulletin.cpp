// The whole scan and bulletin on an arbitrary caller log: the outcome is either a
// complete twenty-line bulletin whose entry lines have the entry layout, or one
// failure with a number the scan can raise. The status screen writes to a stream
// that keeps nothing, so memory never grows with the log. The log is scanned as read
// block by block, and as read ahead in pieces of a size drawn from the input, so that
// its blocks are whatever the host holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "bulletin/bulletin_writer.h"
#include "config/run_config.h"
#include "console/console.h"
#include "console/status_screen.h"
#include "failure/run_failure.h"
#include "files/line_reader.h"
#include "fuzz_check.h"
#include "platform/discarded_output.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_file_system.h"
#include "platform/testing/fake_terminal.h"
#include "scan/log_scanner.h"
#include "text/byte_string.h"
#include "text/program_version.h"

namespace fchron {
namespace {

using fuzz::require;

const std::string logName = "C:\\TRIBBS\\MWORK\\CALLERS.LOG";
const std::string bulletinName = "C:\\TRIBBS\\BULLETIN\\UPLOAD.BBS";
const std::string bbsName = "Fuzz BBS";

std::string frameLine() {
    return " @X0A" + std::string(57, '=') + "\r\n";
}

// Parses the bulletin from its sixth line on. An entry may hold a CR LF of its own (a
// line keeps a CR that follows an LF), so where an entry ends is tried out, not
// searched for; positions already found not to lead to a complete bulletin are kept.
class EntryParser {
  public:
    EntryParser(std::string_view bulletin, int uploadCount)
        : bulletin_(bulletin),
          expectedEntries_(std::min(uploadCount, UploadWindow::slotCount)),
          tail_(frameLine() + "    @X08" + std::string(programTitle) + " - " + bulletinCredit +
                "\r\n\r\n") {}

    // Twelve entry lines from `at`, then the frame, the signature and the empty line.
    bool parse(std::size_t at) { return entries(at, 0); }

  private:
    // The newest entries stand at the top; the slots never filled give empty lines below.
    bool entries(std::size_t at, int line) {
        if (line == UploadWindow::slotCount) {
            return bulletin_.substr(at) == tail_;
        }
        if (!tried_.insert({at, line}).second) {
            return false;
        }
        if (line >= expectedEntries_) {
            return lineEnd(at) && entries(at + 2, line + 1);
        }
        return entry(at, line);
    }

    // Five spaces, "@X0F" and 17 bytes, then the caller field and the time field: 28
    // zero bytes and no time before the first log-on line, else "@X09" and 24 bytes,
    // then "@X0C" and up to 8 bytes.
    bool entry(std::size_t at, int line) {
        if (!startsWith(at, "     @X0F") || !plainBytes(at + 9, 17)) {
            return false;
        }
        at += 26;
        if (bulletin_.substr(at, 28) == std::string(28, '\0')) {
            return lineEnd(at + 28) && entries(at + 30, line + 1);
        }
        if (!startsWith(at, "@X09") || !plainBytes(at + 4, 24) || !startsWith(at + 28, "@X0C")) {
            return false;
        }
        at += 32;
        for (std::size_t timeLength = 0; timeLength <= 8 && plainBytes(at, timeLength);
             ++timeLength) {
            if (lineEnd(at + timeLength) && entries(at + timeLength + 2, line + 1)) {
                return true;
            }
        }
        return false;
    }

    bool startsWith(std::size_t at, std::string_view text) const {
        return bulletin_.substr(std::min(at, bulletin_.size()), text.size()) == text;
    }

    bool lineEnd(std::size_t at) const { return startsWith(at, "\r\n"); }

    // Bytes taken from log lines, which never hold a zero byte.
    bool plainBytes(std::size_t at, std::size_t count) const {
        if (at + count > bulletin_.size()) {
            return false;
        }
        const std::string_view bytes = bulletin_.substr(at, count);
        return std::find(bytes.begin(), bytes.end(), '\0') == bytes.end();
    }

    std::string_view bulletin_;
    int expectedEntries_;
    std::string tail_;
    std::set<std::pair<std::size_t, int>> tried_;
};

void checkBulletin(const std::string& bulletin, int uploadCount) {
    const std::string head =
        "@CLS@@MOREOFF@\r\n\r\n\r\n  @X0BLast Dozen Uploads to " + bbsName + "\r\n" + frameLine();
    require(bulletin.compare(0, head.size(), head) == 0,
            "the bulletin's first five lines are wrong");
    require(EntryParser(bulletin, uploadCount).parse(head.size()),
            "the bulletin's entry lines or its last three lines are wrong");
}

bool scanCanRaise(int number) {
    return number == failure::IllegalFunctionCall || number == failure::OutOfStringSpace ||
           number == failure::InputPastEndOfFile;
}

// The same log scanned line by line from copies, which the scan's sieve never passes
// over: the failure number it ends with (0 at the end of the log) and what it built.
int scanLineByLine(FakeFileSystem& fs, ScanState& state) {
    LineReader files(fs, [](std::string_view) {});
    try {
        files.openForInput(logName, 1);
        do {
            scanLine(files.readLine(1), state);
        } while (files.atEnd(1) == 0);
    } catch (const RunFailure& failure) {
        files.closeAll();
        return failure.number();
    }
    files.closeAll();
    return 0;
}

// The scan line by line reads the log block by block, however the scan read it.
void requireSameScan(FakeFileSystem& fs, int failureNumber, const ScanState& state) {
    fs.readAheadInPieces(0);
    ScanState byLines;
    require(scanLineByLine(fs, byLines) == failureNumber,
            "the scan and a scan line by line ended differently");
    require(state.uploadCount == byLines.uploadCount, "the scan counted other uploads");
    for (int slot = 1; slot <= UploadWindow::slotCount; ++slot) {
        require(state.window.slot(slot) == byLines.window.slot(slot),
                "the scan made other entries than a scan line by line");
    }
    require(state.caller.callerField.text() == byLines.caller.callerField.text() &&
                state.caller.timeField.text() == byLines.caller.timeField.text(),
            "the scan took another caller than a scan line by line");
}

// readAheadPiece 0: the log is read block by block.
void scanAndWrite(std::string_view log, std::size_t readAheadPiece = 0) {
    FakeFileSystem fs;
    fs.addFile(logName, std::string(log));
    fs.addDirectory("C:\\TRIBBS\\BULLETIN");
    fs.readAheadInPieces(readAheadPiece);
    DiscardedOutput out;
    FakeTerminal terminal;
    terminal.outputIsTerminal = false;
    FakeClock clock;
    Console console(out, terminal, clock);
    console.setUp();
    StatusScreen screen(console);
    screen.start();
    LineReader files(fs, [](std::string_view) {});

    ScanState state;
    try {
        scanCallerLog("C:\\TRIBBS\\mwork\\callers.log", files, screen, state);
    } catch (const RunFailure& failure) {
        require(scanCanRaise(failure.number()), "the scan failed with a number it cannot raise");
        files.closeAll();
        requireSameScan(fs, failure.number(), state);
        require(!fs.exists(bulletinName), "a bulletin appeared after the scan failed");
        return;
    }
    require(fs.openHandleCount() == 0, "the scan left the caller log open");
    requireSameScan(fs, 0, state);
    // Small inputs never count past 32767 uploads.
    require(state.uploadCount >= 0, "the upload count went negative");

    const RunConfig config{bbsName, "C:\\TRIBBS", "C:\\TRIBBS\\mwork\\callers.log", bulletinName};
    try {
        writeBulletin(config, state.window, files);
    } catch (const RunFailure&) {
        fuzz::broken("the bulletin could not be written to a file system that refuses nothing");
    }
    require(fs.openHandleCount() == 0, "the bulletin was left open");
    screen.finish();
    checkBulletin(fs.contents(bulletinName), state.uploadCount);
}

}  // namespace
}  // namespace fchron

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view log(reinterpret_cast<const char*>(data), size);
    fchron::scanAndWrite(log);
    std::size_t piece = 1;
    for (const char b : log) {
        piece = (piece * 31 + static_cast<unsigned char>(b)) % 40000;
    }
    fchron::scanAndWrite(log, 1 + piece);
    if (!log.empty() && log.front() == 'R') {
        fchron::scanAndWrite(fchron::fuzz::nearLongestLine(log, ' ', 40));
    }
    return 0;
}
