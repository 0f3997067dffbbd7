#pragma once

#include <optional>
#include <vector>

#include "scan/upload_record.h"
#include "text/byte_string.h"

namespace fchron {

// A call as records have it: the caller's name whole, the time, the date where the
// log-on line gives one.
struct RecordedCall {
    ByteString caller;
    ByteString time;
    std::optional<CallDate> date;

    friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
};

// What a run remembers of the uploads for the next (--history): the newest it listed and
// those kept out among them, newest first, and the log's latest call.
struct UploadHistory {
    std::vector<UploadRecord> newestFirst;
    // The call of the log's latest log-on line: the call a log trimmed after it, in the
    // middle of that call, goes on with.
    std::optional<RecordedCall> lastCall;

    friend bool operator==(const UploadHistory&, const UploadHistory&) = default;
};

}  // namespace fchron
