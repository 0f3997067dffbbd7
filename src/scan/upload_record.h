#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "text/byte_string.h"

namespace fchron {

// The date of a call, where its log-on line gives one ("on 11-28-94" or "on 11-28-1994").
struct CallDate {
    int year = 0;  // all four digits: 80-99 are the 1900s, 00-79 the 2000s
    int month = 0;
    int day = 0;

    friend bool operator==(const CallDate&, const CallDate&) = default;
};

// One upload the scan found, as the caller log has it: beside the bulletin entry of the
// DOS rules, which cut the texts to their fields, the file text and the caller's name
// whole, with the time and the date of the call. An upload with no log-on line before it
// has no caller, no time and no date, as its bulletin entry has none.
struct UploadRecord {
    ByteString file;
    std::optional<ByteString> caller;
    // The eight bytes the log-on rule takes as the time ("09:15:41").
    std::optional<ByteString> time;
    std::optional<CallDate> date;
    // When a run first listed this upload, in seconds since 1970 (UTC): the time the feed
    // gives an upload whose call has no date. The history keeps it from run to run.
    std::optional<std::int64_t> firstSeen;

    friend bool operator==(const UploadRecord&, const UploadRecord&) = default;
};

// The uploads a run lists, newest first, and every upload line the caller log holds.
struct UploadListing {
    std::vector<UploadRecord> newestFirst;
    std::int64_t uploadsInLog = 0;
};

}  // namespace fchron
