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

NumberedRecord& RecordRing::next() {
    if (slots_.size() < capacity_) {
        return slots_.emplace_back();
    }
    NumberedRecord& slot = slots_[oldest_];
    oldest_ = oldest_ + 1 == slots_.size() ? 0 : oldest_ + 1;
    return slot;
}

std::vector<NumberedRecord> RecordRing::inOrder() const {
    std::vector<NumberedRecord> ordered(slots_.begin() + static_cast<std::ptrdiff_t>(oldest_),
                                        slots_.end());
    ordered.insert(ordered.end(), slots_.begin(),
                   slots_.begin() + static_cast<std::ptrdiff_t>(oldest_));
    return ordered;
}

RecordCollector::RecordCollector(std::size_t keep, UploadExclusions exclusions)
    : keep_(keep), exclusions_(std::move(exclusions)), newest_(keep), newestListed_(keep) {}

void RecordCollector::noteCall(std::string_view name, std::string_view time,
                               std::string_view logOnLine) {
    if (!caller_) {
        caller_.emplace();
    }
    caller_->assign(name);
    time_.assign(time);
    date_ = dateOfCall(logOnLine);
    callerExcluded_ = exclusions_.excludesCaller(name);
}

namespace {

// An optional text set to a view, its storage reused.
void assignText(std::optional<ByteString>& text, const std::optional<ByteString>& from) {
    if (!from) {
        text.reset();
    } else if (text) {
        text->assign(*from);
    } else {
        text.emplace(*from);
    }
}

}  // namespace

std::optional<RecordedCall> RecordCollector::lastCall() const {
    if (!caller_) {
        return std::nullopt;
    }
    return RecordedCall{*caller_, time_, date_};
}

// The record is written straight into the slots that keep it.
void RecordCollector::addUpload(std::string_view file) {
    const std::int64_t number = count_++;
    auto fill = [&](NumberedRecord& slot) {
        slot.number = number;
        slot.record.file.assign(file);
        assignText(slot.record.caller, caller_);
        assignText(slot.record.time, caller_ ? std::optional<ByteString>(time_) : std::nullopt);
        slot.record.date = caller_ ? date_ : std::nullopt;
        slot.record.firstSeen.reset();
    };
    NumberedRecord& newest = newest_.next();
    fill(newest);
    const bool listed = !callerExcluded_ && !exclusions_.excludesFile(file);
    if (listed) {
        fill(newestListed_.next());
    }
    if (oldest_.size() < keep_) {
        oldest_.push_back(newest);
    }
    if (listed && oldestListed_.size() < keep_) {
        oldestListed_.push_back(newest);
    }
}

}  // namespace fchron
