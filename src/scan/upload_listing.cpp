#include "scan/upload_listing.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "scan/log_scanner.h"

namespace fchron {

namespace {

using History = std::vector<UploadRecord>;  // oldest first

// The first place in the history of the same upload, or none.
std::optional<std::size_t> placeInHistory(const UploadRecord& record, const History& history) {
    const auto found = std::find_if(history.begin(), history.end(), [&](const UploadRecord& held) {
        return sameUpload(held, record);
    });
    if (found == history.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - history.begin());
}

// How the log's oldest records meet the history.
struct Meeting {
    // The history's records before this place are older than anything in the log.
    std::size_t olderThanLog = 0;
    // For each of the log's leading records with no caller: the history's record whose
    // caller, time and date it takes, or none.
    std::vector<std::optional<std::size_t>> callerFrom;
    // Where the history holds none of the log's records: the call the callerless
    // records it does not hold go on with.
    std::optional<RecordedCall> goingOn;
    // The history holds later uploads of the log: a callerless record it does not hold
    // was seen by the last run with its caller, and kept out.
    bool dropUnmatched = false;
};

// The history's place of the log's earliest record with a caller that it holds, and the
// earliest place of any; none where it holds none of them.
struct FirstMet {
    std::optional<std::size_t> ofEarliest;
    std::size_t earliestPlace;
};

FirstMet firstMet(const History& history, const RecordCollector& records) {
    FirstMet met{std::nullopt, history.size()};
    std::int64_t earliest = -1;
    for (const std::vector<NumberedRecord>* kept : {&records.oldest(), &records.oldestListed()}) {
        for (const NumberedRecord& numbered : *kept) {
            if (!numbered.record.caller) {
                continue;
            }
            if (const std::optional<std::size_t> place = placeInHistory(numbered.record, history)) {
                met.earliestPlace = std::min(met.earliestPlace, *place);
                if (earliest < 0 || numbered.number < earliest) {
                    earliest = numbered.number;
                    met.ofEarliest = place;
                }
            }
        }
    }
    return met;
}

// The callerless records, newest first, against the history's records just before the
// log's earliest record it holds; a record kept out by its file may be missing there.
// Gives the place of the oldest matched.
std::size_t matchBefore(std::size_t place, const History& history, const RecordCollector& records,
                        Meeting& meeting) {
    for (std::size_t i = meeting.callerFrom.size(); i-- > 0;) {
        const UploadRecord& record = records.oldest()[i].record;
        if (place > 0 && history[place - 1].file == record.file) {
            meeting.callerFrom[i] = --place;
        } else if (!records.exclusions().excludesFile(record.file)) {
            break;
        }
    }
    return place;
}

// Where the history holds no later upload of the log: the callerless records came after
// the history's last, in the last call it knows, or begin with its own last records (as
// many as answer by their files), of the call its last upload was made in.
std::size_t matchAtEnd(const UploadHistory& remembered, const History& history,
                       const RecordCollector& records, Meeting& meeting) {
    const std::size_t count = meeting.callerFrom.size();
    const std::size_t end = history.size();
    auto answers = [&](std::size_t taken) {
        for (std::size_t i = 0; i < taken; ++i) {
            if (history[end - taken + i].file != records.oldest()[i].record.file) {
                return false;
            }
        }
        return true;
    };
    std::size_t taken = std::min(count, end);
    while (taken > 0 && !answers(taken)) {
        --taken;
    }
    if (taken == 0) {
        meeting.goingOn = remembered.lastCall;
        return end;
    }
    for (std::size_t i = 0; i < count; ++i) {
        meeting.callerFrom[i] = i < taken ? end - taken + i : end - 1;
    }
    return end - taken;
}

Meeting meetingOf(const UploadHistory& remembered, const History& history,
                  const RecordCollector& records) {
    const std::vector<NumberedRecord>& oldest = records.oldest();
    std::size_t callerless = 0;
    while (callerless < oldest.size() && !oldest[callerless].record.caller) {
        ++callerless;
    }
    Meeting meeting;
    meeting.callerFrom.assign(callerless, std::nullopt);
    const FirstMet met = firstMet(history, records);
    meeting.olderThanLog = met.earliestPlace;
    if (callerless == 0) {
        return meeting;
    }
    if (met.ofEarliest) {
        meeting.dropUnmatched = true;
        meeting.olderThanLog =
            std::min(meeting.olderThanLog, matchBefore(*met.ofEarliest, history, records, meeting));
    } else {
        meeting.olderThanLog = matchAtEnd(remembered, history, records, meeting);
    }
    return meeting;
}

// The log's records kept, newest first: the newest, and the newest of those not kept
// out, which may reach further back.
std::vector<NumberedRecord> logRecordsNewestFirst(const RecordCollector& records) {
    std::vector<NumberedRecord> merged = records.newest();
    const std::int64_t oldestOfAll = merged.empty() ? 0 : merged.front().number;
    for (NumberedRecord& numbered : records.newestListed()) {
        if (numbered.number < oldestOfAll) {
            merged.push_back(std::move(numbered));
        }
    }
    std::sort(merged.begin(), merged.end(),
              [](const NumberedRecord& a, const NumberedRecord& b) { return a.number > b.number; });
    return merged;
}

// A record the log gave, completed from the history: the caller of a callerless record
// the history holds, and the first listing of one listed before. None for a callerless
// record that stays out.
std::optional<UploadRecord> completed(const NumberedRecord& numbered, const History& history,
                                      const Meeting& meeting, std::int64_t now) {
    UploadRecord record = numbered.record;
    const auto number = static_cast<std::size_t>(numbered.number);
    if (number < meeting.callerFrom.size()) {
        const std::optional<std::size_t> from = meeting.callerFrom[number];
        if (from) {
            const UploadRecord& held = history[*from];
            record.caller = held.caller;
            record.time = held.time;
            record.date = held.date;
        } else if (meeting.dropUnmatched) {
            return std::nullopt;
        } else if (meeting.goingOn) {
            record.caller = meeting.goingOn->caller;
            record.time = meeting.goingOn->time;
            record.date = meeting.goingOn->date;
        }
    }
    const std::optional<std::size_t> place = placeInHistory(record, history);
    record.firstSeen = place ? history[*place].firstSeen : std::optional<std::int64_t>(now);
    return record;
}

}  // namespace

bool sameUpload(const UploadRecord& a, const UploadRecord& b) {
    return a.file == b.file && a.caller == b.caller && a.time == b.time && a.date == b.date;
}

ListedUploads listUploads(const RecordCollector& records, std::int64_t uploadsInLog,
                          const UploadHistory& remembered, std::int64_t now) {
    const History history(remembered.newestFirst.rbegin(), remembered.newestFirst.rend());
    const Meeting meeting = meetingOf(remembered, history, records);
    std::vector<UploadRecord> merged;
    for (const NumberedRecord& numbered : logRecordsNewestFirst(records)) {
        if (std::optional<UploadRecord> record = completed(numbered, history, meeting, now)) {
            merged.push_back(std::move(*record));
        }
    }
    const std::size_t fromLog = merged.size();
    for (std::size_t place = meeting.olderThanLog; place-- > 0;) {
        merged.push_back(history[place]);
    }
    const UploadExclusions& exclusions = records.exclusions();
    const std::size_t keep = records.keep();
    ListedUploads listed;
    listed.listing.uploadsInLog = uploadsInLog;
    listed.remembered.lastCall = records.lastCall() ? records.lastCall() : remembered.lastCall;
    std::vector<UploadRecord>& kept = listed.remembered.newestFirst;
    std::vector<UploadRecord>& shown = listed.listing.newestFirst;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const bool shows = shown.size() < keep && !exclusions.excludes(merged[i]);
        if (kept.size() < keep || shows) {
            kept.push_back(merged[i]);
        }
        if (shows) {
            shown.push_back(std::move(merged[i]));
            listed.fromHistory += i >= fromLog ? 1 : 0;
        }
    }
    return listed;
}

UploadWindow windowOfListing(const UploadListing& listing) {
    UploadWindow window;
    const std::size_t count =
        std::min(listing.newestFirst.size(), static_cast<std::size_t>(UploadWindow::slotCount));
    for (std::size_t i = count; i-- > 0;) {
        addEntryOf(listing.newestFirst[i], window);
    }
    return window;
}

}  // namespace fchron
