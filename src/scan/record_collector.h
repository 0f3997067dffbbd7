#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "scan/upload_exclusions.h"
#include "scan/upload_history.h"
#include "scan/upload_record.h"

namespace fchron {

// An upload record and its place among the records the scan kept: 0 the log's oldest.
struct NumberedRecord {
    std::int64_t number = 0;
    UploadRecord record;
};

// The date of the call a log-on line names after its time ("... logged on at 09:15:41 on
// 11-28-94 (node 2 ..."): MM-DD-YY, 80-99 in the 1900s and 00-79 in the 2000s, or
// MM-DD-YYYY; none for anything else.
std::optional<CallDate> dateOfCall(std::string_view logOnLine);

// The newest records kept, at most a number of them: a ring whose oldest slot takes the
// next record, its strings' storage reused, so that a long log costs no allocation a
// record once the ring is full.
class RecordRing {
  public:
    explicit RecordRing(std::size_t capacity) : capacity_(capacity) {}

    // The slot the next record is written into: a new one, or the oldest.
    NumberedRecord& next();
    // Oldest first.
    std::vector<NumberedRecord> inOrder() const;

  private:
    std::size_t capacity_;
    std::vector<NumberedRecord> slots_;
    std::size_t oldest_ = 0;
};

// What the scan keeps of the uploads when a run asks for records: beside the window of
// entries, each upload line as a record, whole, numbered in the log's order. However long
// the log, it keeps `keep` of each: the oldest and the newest records, and the oldest and
// the newest of those no exclusion keeps out. That is enough for any listing and for the
// history's matching. An upload with no caller is kept out by its file only, here.
class RecordCollector {
  public:
    RecordCollector(std::size_t keep, UploadExclusions exclusions);

    // The log-on rule, applied: the caller's name and the time, whole, and the line the
    // date is read from.
    void noteCall(std::string_view name, std::string_view time, std::string_view logOnLine);
    // An upload line: the file text whole, with the caller of the latest call.
    void addUpload(std::string_view file);

    // The call of the latest log-on line the rule took: at the end of a scan, the log's
    // latest call.
    std::optional<RecordedCall> lastCall() const;
    std::size_t keep() const { return keep_; }
    const UploadExclusions& exclusions() const { return exclusions_; }
    // Oldest first, each.
    const std::vector<NumberedRecord>& oldest() const { return oldest_; }
    const std::vector<NumberedRecord>& oldestListed() const { return oldestListed_; }
    std::vector<NumberedRecord> newest() const { return newest_.inOrder(); }
    std::vector<NumberedRecord> newestListed() const { return newestListed_.inOrder(); }

  private:
    std::size_t keep_;
    UploadExclusions exclusions_;
    // The latest call the log-on rule took; none before the first log-on line.
    std::optional<ByteString> caller_;
    ByteString time_;
    std::optional<CallDate> date_;
    // Whether an exclusion keeps the latest call's uploads out, asked once a call.
    bool callerExcluded_ = false;
    std::int64_t count_ = 0;
    std::vector<NumberedRecord> oldest_;
    std::vector<NumberedRecord> oldestListed_;
    RecordRing newest_;
    RecordRing newestListed_;
};

}  // namespace fchron
