#pragma once

#include <cstdint>
#include <vector>

#include "scan/record_collector.h"
#include "scan/upload_history.h"
#include "scan/upload_record.h"
#include "scan/upload_window.h"

namespace fchron {

// Whether two records are the same upload: the same file text, caller, time and date.
// When a run first listed it does not count.
bool sameUpload(const UploadRecord& a, const UploadRecord& b);

// What a run lists, and what its history is to remember: the listing's records and any
// the exclusions keep out among them or among the newest, newest first.
struct ListedUploads {
    UploadListing listing;
    UploadHistory remembered;
    // The listing's last records that only the history holds.
    std::size_t fromHistory = 0;
};

// The uploads a run lists, newest first, at most `records.keep()` of them: the log's own
// records that no exclusion keeps out, then the history's records that the log no
// longer holds, older than anything in it, that none keeps out either.
//
// The history (newest first, as the last run remembered it) is matched against the
// oldest records of the log. The log's oldest uploads that have no caller (the log was
// trimmed in the middle of a call) are found in the history by their file texts, in
// order, and take the caller, time and date of the history's records of them; where the
// history holds later uploads of the log but not these, the last run saw them with their
// caller and kept them out, and they stay out; where it holds none, they are the
// history's last call going on. The history's records before the first
// of its records the log holds are the ones the log no longer holds; where the log
// holds none of them (it was purged, replaced, or holds only newer calls), all are. An
// upload first listed now is given `now` as its first listing.
//
// The history remembers the `keep` newest uploads, kept out or not, and the newest
// `keep` of those not kept out: so that a log trimmed in a call that was kept out is
// found in it too, and a name no longer kept out comes back.
ListedUploads listUploads(const RecordCollector& records, std::int64_t uploadsInLog,
                          const UploadHistory& history, std::int64_t now);

// The bulletin's window of a listing: its twelve newest records' entries.
UploadWindow windowOfListing(const UploadListing& listing);

}  // namespace fchron
