// Upload records on an arbitrary caller log, and the history file on arbitrary bytes.
// Scanned with records asked for, a log gives the same window as without, and the
// entries made again from the listing are the window's own, byte for byte; what the
// run remembers reads back from its history file as it was. Any bytes read as a
// history are refused or give a history that is written and read back the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/history_file.h"
#include "failure/run_failure.h"
#include "fuzz_check.h"
#include "scan/log_scanner.h"
#include "scan/upload_listing.h"

namespace fchron {
namespace {

using fuzz::require;

bool sameWindows(const UploadWindow& a, const UploadWindow& b) {
    for (int slot = 1; slot <= UploadWindow::slotCount; ++slot) {
        if (a.slot(slot) != b.slot(slot)) {
            return false;
        }
    }
    return true;
}

// The log's lines as the reader cuts them at CR, scanned both ways until one fails.
void scanWithRecords(std::string_view log) {
    ScanState plain;
    ScanState recorded;
    RecordCollector records(12, {});
    recorded.records = &records;
    int plainFailure = 0;
    int recordedFailure = 0;
    while (!log.empty() && plainFailure == 0) {
        const std::size_t end = log.find('\r');
        const std::string_view line = log.substr(0, end);
        log = end == std::string_view::npos ? std::string_view() : log.substr(end + 1);
        if (line.size() > static_cast<std::size_t>(maxTextLength)) {
            return;
        }
        try {
            scanLine(line, plain);
        } catch (const RunFailure& failure) {
            plainFailure = failure.number();
        }
        try {
            scanLine(line, recorded);
        } catch (const RunFailure& failure) {
            recordedFailure = failure.number();
        }
    }
    require(plainFailure == recordedFailure, "records change how the scan fails");
    require(sameWindows(plain.window, recorded.window), "records change the window");
    if (plainFailure != 0) {
        return;
    }
    const ListedUploads listed = listUploads(records, recorded.uploadCount, {}, 1);
    require(sameWindows(windowOfListing(listed.listing), plain.window),
            "the entries made from the records differ from the scan's");
    const HistoryReading reading = parseHistory(historyText(listed.remembered));
    require(reading.history && *reading.history == listed.remembered,
            "the history does not read back as it was written");
}

void readAsHistory(std::string_view bytes) {
    const HistoryReading reading = parseHistory(bytes);
    require(reading.history.has_value() == reading.error.empty(),
            "a history is refused without a reason, or read with one");
    if (reading.history) {
        const HistoryReading again = parseHistory(historyText(*reading.history));
        require(again.history && *again.history == *reading.history,
                "a history read does not read back as it is written");
    }
}

}  // namespace
}  // namespace fchron

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fchron::scanWithRecords(input);
    fchron::readAsHistory(input);
    return 0;
}
