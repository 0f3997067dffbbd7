/*
 * Holds the steps the listing formats share: how many uploads to show, how log bytes become UTF-8
 * and markup, and how call times become text or moments. clockTimeOf decides what counts as a
 * time, for display and for uploadMoment alike, so the two cannot disagree. Moments are seconds
 * since 1970 in UTC; the zone in the context is applied when a call's local time is read and again
 * when a moment is written.
 */
#include "outputs/listing_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/code_page_437.h"

namespace fchron {

namespace {

// Two decimal digits, or -1.
int twoDigits(std::string_view text) {
    // Only the characters 0 to 9 pass, so signs and spaces, which number parsers often accept, are
    // refused.
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
        return -1;
    }
    return (text[0] - '0') * 10 + (text[1] - '0');
}

struct ClockTime {
    int hour;
    int minute;
    int second;
};

std::optional<ClockTime> clockTimeOf(const UploadRecord& upload) {
    // The size is tested before positions 2 and 5 are read, which keeps both in range.
    if (!upload.time || upload.time->size() != 8 || (*upload.time)[2] != ':' ||
        (*upload.time)[5] != ':') {
        return std::nullopt;
    }
    const std::string_view text = *upload.time;
    const ClockTime time{twoDigits(text.substr(0, 2)), twoDigits(text.substr(3, 2)),
                         twoDigits(text.substr(6, 2))};
    // The tests below zero catch the -1 from twoDigits; a leap second such as 23:59:60 is refused
    // as well.
    if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
        time.second > 59) {
        return std::nullopt;
    }
    return time;
}

const LocalZone& zoneOf(const ListingContext& context) {
    // Static, so that the returned reference stays valid after the call.
    static const FixedZone utc;
    return context.zone ? *context.zone : utc;
}

}  // namespace

std::size_t shownUploads(const UploadListing& listing, const ListingContext& context) {
    return std::min(listing.newestFirst.size(), context.count);
}

std::string utf8OfLogText(std::string_view bytes) {
    std::string text;
    // A lower bound only: characters beyond ASCII take two or three bytes, and the string then
    // grows.
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        appendCodePage437AsUtf8(text, byte);
    }
    return text;
}

std::string caretForm(char control) {
    // Flipping bit 0x40 gives the letter: ESC 0x1B becomes 0x5B, "[", and DEL 0x7F becomes 0x3F,
    // "?".
    return {'^', static_cast<char>(static_cast<unsigned char>(control) ^ 0x40)};
}

std::string markupText(std::string_view bytes, std::string_view apostrophe, bool markControls) {
    std::string out;
    for (const char character : utf8OfLogText(bytes)) {
        // Compared unsigned, so that UTF-8 bytes from 0x80 up pass through and are not taken for
        // controls.
        const auto byte = static_cast<unsigned char>(character);
        switch (character) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += apostrophe;
                break;
            default:
                if (byte >= 0x20 && byte != 0x7F) {
                    out += character;
                } else if (markControls) {
                    out += "<span class=\"control\">" + caretForm(character) + "</span>";
                } else {
                    out += caretForm(character);
                }
        }
    }
    return out;
}

std::optional<std::string> callTimeText(const UploadRecord& upload) {
    if (!clockTimeOf(upload)) {
        return std::nullopt;
    }
    // A time that passes the check is already in the form wanted, so the logged text is returned
    // unchanged.
    return *upload.time;
}

std::optional<std::string> callDateText(const UploadRecord& upload) {
    if (!upload.date) {
        return std::nullopt;
    }
    char text[16];
    // The remainders cap the year at four digits and the others at two, so the text fits in the
    // buffer whatever the record holds.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", upload.date->year % 10000,
                  upload.date->month % 100, upload.date->day % 100);
    return text;
}

std::int64_t uploadMoment(const UploadRecord& upload, const ListingContext& context) {
    const std::optional<ClockTime> time = clockTimeOf(upload);
    if (upload.date && time) {
        const CivilTime local{upload.date->year, upload.date->month, upload.date->day,
                              time->hour,        time->minute,       time->second};
        // A local time the zone cannot turn into a moment falls through to the first run, like a
        // missing one.
        if (const std::optional<std::int64_t> moment = zoneOf(context).momentOf(local)) {
            return *moment;
        }
    }
    return upload.firstSeen.value_or(context.generatedAt);
}

std::string rfc3339(std::int64_t moment, const ListingContext& context) {
    // The offset is asked for at this moment, not for today, since summer time can change it.
    const int offset = zoneOf(context).offsetAt(moment);
    // Adding the offset makes a UTC breakdown show local time: second 0 with 19800 gives 05:30:00.
    const CivilTime t = civilOfSeconds(moment + offset);
    // Sign and size are written apart: -18000 becomes 300 minutes, then "-05:00". Dividing a
    // negative offset would put a minus into each field.
    const int offsetMinutes = (offset < 0 ? -offset : offset) / 60;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year % 10000,
                  t.month, t.day, t.hour, t.minute, t.second, offset < 0 ? '-' : '+',
                  offsetMinutes / 60, offsetMinutes % 60);
    return text;
}

}  // namespace fchron
