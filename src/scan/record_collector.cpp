/*
 * Turns log-on lines and upload lines, fed in log order, into numbered upload records with bounded
 * storage. A log-on line goes into a ring of recent calls as text, and its date is parsed only
 * when that call is looked up. An upload stores its file text and the number of the latest call;
 * the caller, time and date are joined to it later. Before a call is written over, the records
 * that refer to it must copy its texts, so noteCall runs takeCall ahead of note. The oldest
 * records are filled in at once, since they are not replaced.
 */
#include "scan/record_collector.h"

#include <utility>

namespace fchron {

namespace {

constexpr std::string_view onAt = " on at ";
constexpr std::string_view onDate = " on ";
constexpr std::size_t timeLength = 8;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number of the digits at `text`'s start, exactly `count` of them, or -1.
int numberAt(std::string_view text, std::size_t count) {
    if (text.size() < count) {
        return -1;
    }
    int number = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!isDigit(text[i])) {
            return -1;
        }
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

// MM-DD-YY or MM-DD-YYYY at the text's start, ended by the text's end or a byte other
// than a digit.
std::optional<CallDate> dateAt(std::string_view text) {
    // Six bytes cover "MM-DD-", so the fixed positions 2, 3 and 5 used below lie inside the text.
    if (text.size() < 6) {
        return std::nullopt;
    }
    const int month = numberAt(text, 2);
    const int day = numberAt(text.substr(3), 2);
    if (month < 1 || month > 12 || day < 1 || day > 31 || text[2] != '-' || text[5] != '-') {
        return std::nullopt;
    }
    // The whole run of digits is counted before it is read, so "11-28-994" and "11-28-19945" give
    // no date rather than a year cut from their first digits.
    const std::string_view year = text.substr(6);
    std::size_t digits = 0;
    while (digits < year.size() && isDigit(year[digits])) {
        ++digits;
    }
    if (digits == 2) {
        const int yy = numberAt(year, 2);
        // The window turns at 80: "80" gives 1980 and "79" gives 2079.
        return CallDate{yy >= 80 ? 1900 + yy : 2000 + yy, month, day};
    }
    if (digits == 4) {
        return CallDate{numberAt(year, 4), month, day};
    }
    return std::nullopt;
}

}  // namespace

std::optional<CallDate> dateOfCall(std::string_view logOnLine) {
    const std::size_t at = logOnLine.find(onAt);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    // In "Mike logged on at 09:15:41 on 11-28-94" the match is at 11, so the time ends at 11 + 7 +
    // 8 = 26 and the date starts at 30. The size test comes first because substr throws when its
    // start is past the end.
    const std::size_t afterTime = at + onAt.size() + timeLength;
    if (afterTime > logOnLine.size() || !logOnLine.substr(afterTime).starts_with(onDate)) {
        return std::nullopt;
    }
    return dateAt(logOnLine.substr(afterTime + onDate.size()));
}

namespace {

// Where `part` lies in `whole`, or npos when it is no part of it.
std::size_t placeIn(std::string_view whole, std::string_view part) {
    // The two views may belong to different objects, whose pointers have no dependable order under
    // "<", so the addresses are compared as integers.
    const auto begin = reinterpret_cast<std::uintptr_t>(whole.data());
    const auto at = reinterpret_cast<std::uintptr_t>(part.data());
    if (at < begin || at + part.size() > begin + whole.size()) {
        return std::string_view::npos;
    }
    return static_cast<std::size_t>(at - begin);
}

}  // namespace

void KeptText::assign(std::string_view text) {
    // The storage is not shrunk for a shorter text: size_ alone says how much is current, and
    // bytes past it may be left from an earlier one.
    if (text.size() > bytes_.size()) {
        bytes_.resize(text.size());
    }
    copyShortBytes(bytes_.data(), text.data(), text.size());
    size_ = text.size();
}

std::int64_t CallRing::note(std::string_view caller, std::string_view time,
                            std::string_view logOnLine) {
    Call& call = calls_[next_];
    // next_ moves in step with count_, so call n lies at n % room, which is where find looks for
    // it. The ring needs room for at least one call.
    next_ = next_ + 1 == calls_.size() ? 0 : next_ + 1;
    const std::size_t callerAt = placeIn(logOnLine, caller);
    const std::size_t timeAt = placeIn(logOnLine, time);
    if (callerAt != std::string_view::npos && timeAt != std::string_view::npos) {
        // As the rule cuts them: one copy of the line holds all.
        call.text.assign(logOnLine);
        call.callerAt = callerAt;
        call.timeAt = timeAt;
        call.lineAt = 0;
    } else {
        // The caller or the time lies outside the line, so all three are joined into one text. For
        // "Ann" and an 8-byte time, the time starts at 3 and the line at 11.
        call.text.assign(ByteString(caller) + ByteString(time) + ByteString(logOnLine));
        call.callerAt = 0;
        call.timeAt = caller.size();
        call.lineAt = caller.size() + time.size();
    }
    call.callerLength = caller.size();
    call.timeLength = time.size();
    return count_++;
}

std::optional<RecordedCall> CallRing::find(std::int64_t number) const {
    const auto room = static_cast<std::int64_t>(calls_.size());
    // With room for 5 and 8 calls noted, numbers 3 to 7 can be found; 2 and below are written
    // over.
    if (number < 0 || number >= count_ || number < count_ - room) {
        return std::nullopt;
    }
    const Call& call = calls_[static_cast<std::size_t>(number % room)];
    const std::string_view text = call.text.view();
    return RecordedCall{ByteString(text.substr(call.callerAt, call.callerLength)),
                        ByteString(text.substr(call.timeAt, call.timeLength)),
                        dateOfCall(text.substr(call.lineAt))};
}

std::int64_t CallRing::nextWrittenOver() const {
    const auto room = static_cast<std::int64_t>(calls_.size());
    return count_ >= room ? count_ - room : -1;
}

void RecordRing::add(std::int64_t number, std::string_view file, std::int64_t call) {
    if (capacity_ == 0) {
        return;
    }
    Slot* slot = nullptr;
    if (slots_.size() < capacity_) {
        slot = &slots_.emplace_back();
    } else {
        // The ring is full, so the oldest record gives up its slot and the one after it becomes
        // the oldest.
        slot = &slots_[oldest_];
        oldest_ = oldest_ + 1 == slots_.size() ? 0 : oldest_ + 1;
    }
    slot->number = number;
    slot->file.assign(file);
    slot->call = call;
    // A reused slot may still hold the texts of its former record's call. Clearing the flag makes
    // inOrder ignore them and ask the ring.
    slot->callTaken = false;
}

void RecordRing::takeCall(std::int64_t call, const CallRing& calls) {
    if (slots_.empty() || slots_[slots_.size() < capacity_ ? 0 : oldest_].call > call) {
        return;  // the oldest record's call is later: so are all the others'
    }
    // Several uploads can share a call, so the search goes on after the first match.
    for (Slot& slot : slots_) {
        if (slot.call == call && !slot.callTaken) {
            slot.takenCall = calls.find(call);
            slot.callTaken = true;
        }
    }
}

std::vector<NumberedRecord> RecordRing::inOrder(const CallRing& calls) const {
    std::vector<NumberedRecord> ordered;
    ordered.reserve(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // Until the ring is full oldest_ stays 0 and this is plain insertion order. With no slots
        // the loop does not run, so there is no division by zero.
        const Slot& slot = slots_[(oldest_ + i) % slots_.size()];
        NumberedRecord& numbered = ordered.emplace_back();
        numbered.number = slot.number;
        numbered.record.file = ByteString(slot.file.view());
        // An upload before the first call has call number -1, for which find gives none, and its
        // caller, time and date stay empty.
        if (const std::optional<RecordedCall> call =
                slot.callTaken ? slot.takenCall : calls.find(slot.call)) {
            numbered.record.caller = call->caller;
            numbered.record.time = call->time;
            numbered.record.date = call->date;
        }
    }
    return ordered;
}

// Room for the calls of the newest records and two more: the ring seldom writes over a
// call a record still needs.
RecordCollector::RecordCollector(std::size_t keep, UploadExclusions exclusions)
    : keep_(keep),
      exclusions_(std::move(exclusions)),
      calls_(keep + 2),
      newest_(keep),
      newestListed_(keep) {}

void RecordCollector::noteCall(std::string_view name, std::string_view time,
                               std::string_view logOnLine) {
    // This must come before note, while the old texts can still be found. With a keep of 2 the
    // ring has room for 4 calls, so the fifth call makes the records of call 0 take their texts.
    if (const std::int64_t writtenOver = calls_.nextWrittenOver(); writtenOver >= 0) {
        newest_.takeCall(writtenOver, calls_);
        newestListed_.takeCall(writtenOver, calls_);
    }
    calls_.note(name, time, logOnLine);
    callerExcluded_ = !exclusions_.empty() && exclusions_.excludesCaller(name);
}

std::optional<RecordedCall> RecordCollector::lastCall() const {
    return calls_.find(calls_.latest());
}

NumberedRecord RecordCollector::wholeRecord(std::int64_t number, std::string_view file,
                                            std::int64_t call) const {
    NumberedRecord numbered{number, {ByteString(file), {}, {}, {}, {}}};
    if (const std::optional<RecordedCall> texts = calls_.find(call)) {
        numbered.record.caller = texts->caller;
        numbered.record.time = texts->time;
        numbered.record.date = texts->date;
    }
    return numbered;
}

void RecordCollector::addUpload(std::string_view file) {
    // Excluded uploads use up a number too, so the numbers of listed records can have gaps.
    const std::int64_t number = count_++;
    const std::int64_t call = calls_.latest();
    newest_.add(number, file, call);
    // callerExcluded_ starts false, so uploads before the first call are judged by their file
    // alone.
    const bool listed =
        exclusions_.empty() || (!callerExcluded_ && !exclusions_.excludesFile(file));
    // Without exclusions the listed sets stay empty and their accessors answer from the full ones,
    // which saves storing each record twice.
    if (listed && !exclusions_.empty()) {
        newestListed_.add(number, file, call);
    }
    // The call is the latest one and so still in the ring, which lets the record be completed here
    // with no later takeCall.
    if (oldest_.size() < keep_) {
        oldest_.push_back(wholeRecord(number, file, call));
    }
    if (listed && !exclusions_.empty() && oldestListed_.size() < keep_) {
        oldestListed_.push_back(wholeRecord(number, file, call));
    }
}

}  // namespace fchron
