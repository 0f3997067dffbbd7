#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "outputs/local_zone.h"
#include "scan/upload_record.h"
#include "text/byte_string.h"

namespace fchron {

// What every output of a listing shares beside its records: whose board it is, when
// the run made it, and how many uploads it holds.
struct ListingContext {
    ByteString bbsName;               // as fchron.cfg has it, code page 437
    std::int64_t generatedAt = 0;     // the run's time, seconds since 1970 (UTC)
    std::size_t count = 12;           // --count: the uploads shown, newest first
    const LocalZone* zone = nullptr;  // the host's zone; nullptr: UTC
};

// The uploads an output shows: the first `count` of the listing.
std::size_t shownUploads(const UploadListing& listing, const ListingContext& context);

// Text from the caller log or fchron.cfg as UTF-8: each byte its code page 437
// character, control bytes left as they are for each format to escape or show.
std::string utf8OfLogText(std::string_view bytes);

// The caret form of a control byte (below 0x20, and 0x7F): "^[" for ESC, "^?" for DEL.
std::string caretForm(char control);

// Log text for HTML or XML: code page 437 decoded, "<&>\"'" as character references
// (the apostrophe as `apostrophe`), each control byte in caret form, inside
// <span class="control"> where `markControls` (a web page's text; XML has no place for
// control characters at all).
std::string markupText(std::string_view bytes, std::string_view apostrophe, bool markControls);

// The call's time as "HH:MM:SS", where the log-on line gave one that a clock can show.
std::optional<std::string> callTimeText(const UploadRecord& upload);
// The call's date as "YYYY-MM-DD", where the log-on line gave one.
std::optional<std::string> callDateText(const UploadRecord& upload);

// When the upload happened, as far as the log and the history tell: the call's date
// and time in the local zone, else the first run that listed it, else this run.
std::int64_t uploadMoment(const UploadRecord& upload, const ListingContext& context);

// A moment as RFC 3339 with the zone's offset at it: "1994-11-28T09:15:41-05:00".
std::string rfc3339(std::int64_t moment, const ListingContext& context);

}  // namespace fchron
