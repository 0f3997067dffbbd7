#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/short_copy.h"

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

// A text kept from line to line in storage that only grows, copied in with
// copyShortBytes: no allocation once it has held a text as long. A fast path: see
// doc/performance.md.
class KeptText {
  public:
    void assign(std::string_view text);
    std::string_view view() const { return {bytes_.data(), size_}; }

  private:
    ByteString bytes_;
    std::size_t size_ = 0;
};

// The latest calls the log-on rule took, numbered from 0 in the log's order, the last
// `room` of them kept. A call is kept as one copy of its log-on line, in storage the next
// call written over it reuses; its caller, time and date are read from it when asked for.
class CallRing {
  public:
    explicit CallRing(std::size_t room) : calls_(room) {}

    // The call's number; the call `room` before it is written over.
    std::int64_t note(std::string_view caller, std::string_view time, std::string_view logOnLine);
    // The call of that number, or none once it is written over (or for -1).
    std::optional<RecordedCall> find(std::int64_t number) const;
    // The number of the call the next note writes over, or -1 while none is.
    std::int64_t nextWrittenOver() const;
    // The latest call's number, or -1 before the first.
    std::int64_t latest() const { return count_ - 1; }

  private:
    // The texts of a call: the caller and the time where they lie in the log-on line (as
    // the rule cuts them), or before it.
    struct Call {
        KeptText text;
        std::size_t callerAt = 0, callerLength = 0, timeAt = 0, timeLength = 0, lineAt = 0;
    };

    std::vector<Call> calls_;
    std::int64_t count_ = 0;
    std::size_t next_ = 0;  // the place of call count_
};

// The newest records kept, at most a number of them: a ring whose oldest slot takes the
// next record. A record holds its file text and the number of its call in a CallRing,
// whose texts it takes only when the ring is about to write over that call or when the
// records are read: an upload line of a long log costs one short copy of its file text
// and no allocation. A fast path: see doc/performance.md.
class RecordRing {
  public:
    explicit RecordRing(std::size_t capacity) : capacity_(capacity) {}

    // The next upload: its file text, and the number of its call in the ring (-1: none).
    void add(std::int64_t number, std::string_view file, std::int64_t call);
    // The ring of calls is about to write over a call: the records of it take its texts.
    void takeCall(std::int64_t call, const CallRing& calls);
    // Oldest first, each with its call's texts.
    std::vector<NumberedRecord> inOrder(const CallRing& calls) const;

  private:
    // A record: its file, and its call, in the ring or taken from it. The calls of the
    // slots grow from the oldest slot to the newest.
    struct Slot {
        std::int64_t number = 0;
        KeptText file;
        std::int64_t call = -1;
        bool callTaken = false;
        std::optional<RecordedCall> takenCall;
    };

    std::size_t capacity_;
    std::vector<Slot> slots_;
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
    // Oldest first, each. Without exclusions, every record is listed.
    const std::vector<NumberedRecord>& oldest() const { return oldest_; }
    const std::vector<NumberedRecord>& oldestListed() const {
        return exclusions_.empty() ? oldest_ : oldestListed_;
    }
    std::vector<NumberedRecord> newest() const { return newest_.inOrder(calls_); }
    std::vector<NumberedRecord> newestListed() const {
        return (exclusions_.empty() ? newest_ : newestListed_).inOrder(calls_);
    }

  private:
    NumberedRecord wholeRecord(std::int64_t number, std::string_view file, std::int64_t call) const;

    std::size_t keep_;
    UploadExclusions exclusions_;
    // The calls the log-on rule took, the latest among them: none before the first
    // log-on line.
    CallRing calls_;
    // Whether an exclusion keeps the latest call's uploads out, asked once a call.
    bool callerExcluded_ = false;
    std::int64_t count_ = 0;
    std::vector<NumberedRecord> oldest_;
    std::vector<NumberedRecord> oldestListed_;
    RecordRing newest_;
    RecordRing newestListed_;  // with exclusions only
};

}  // namespace fchron
