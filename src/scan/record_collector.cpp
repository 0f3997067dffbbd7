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
    if (text.size() < 6) {
        return std::nullopt;
    }
    const int month = numberAt(text, 2);
    const int day = numberAt(text.substr(3), 2);
    if (month < 1 || month > 12 || day < 1 || day > 31 || text[2] != '-' || text[5] != '-') {
        return std::nullopt;
    }
    const std::string_view year = text.substr(6);
    std::size_t digits = 0;
    while (digits < year.size() && isDigit(year[digits])) {
        ++digits;
    }
    if (digits == 2) {
        const int yy = numberAt(year, 2);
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
    const std::size_t afterTime = at + onAt.size() + timeLength;
    if (afterTime > logOnLine.size() || !logOnLine.substr(afterTime).starts_with(onDate)) {
        return std::nullopt;
    }
    return dateAt(logOnLine.substr(afterTime + onDate.size()));
}

RecordCollector::RecordCollector(std::size_t keep, UploadExclusions exclusions)
    : keep_(keep), exclusions_(std::move(exclusions)) {}

void RecordCollector::noteCall(std::string_view name, std::string_view time,
                               std::string_view logOnLine) {
    caller_ = ByteString(name);
    time_.assign(time);
    date_ = dateOfCall(logOnLine);
}

namespace {

void keepOldest(std::vector<NumberedRecord>& oldest, const NumberedRecord& numbered,
                std::size_t keep) {
    if (oldest.size() < keep) {
        oldest.push_back(numbered);
    }
}

void keepNewest(std::deque<NumberedRecord>& newest, const NumberedRecord& numbered,
                std::size_t keep) {
    newest.push_back(numbered);
    if (newest.size() > keep) {
        newest.pop_front();
    }
}

}  // namespace

std::optional<RecordedCall> RecordCollector::lastCall() const {
    if (!caller_) {
        return std::nullopt;
    }
    return RecordedCall{*caller_, time_, date_};
}

void RecordCollector::addUpload(std::string_view file) {
    NumberedRecord numbered{count_++, {ByteString(file), caller_, std::nullopt, std::nullopt, {}}};
    if (caller_) {
        numbered.record.time = time_;
        numbered.record.date = date_;
    }
    keepOldest(oldest_, numbered, keep_);
    keepNewest(newest_, numbered, keep_);
    if (!exclusions_.excludes(numbered.record)) {
        keepOldest(oldestListed_, numbered, keep_);
        keepNewest(newestListed_, numbered, keep_);
    }
}

}  // namespace fchron
