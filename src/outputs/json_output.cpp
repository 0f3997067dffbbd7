/*
 * Writes the listing as an indented JSON object by appending to one string. The helpers add a
 * value without a trailing comma, so the caller places the separators. Strings pass through
 * appendString, which decodes and escapes them, and optional values become null when absent. Keys
 * are written even when their value is unknown, so a script finds the same ones in each upload.
 */
#include "outputs/json_output.h"

#include <cstdio>
#include <optional>

namespace fchron {

namespace {

// A JSON string of log text: code page 437 decoded, the quote, the backslash and every
// control byte escaped (DEL too, which JSON would let stand).
void appendString(std::string& out, std::string_view bytes) {
    out += '"';
    // Escaping follows decoding: the bytes of a multi-byte UTF-8 character are all 0x80 or above,
    // so none can match a case below.
    for (const char character : utf8OfLogText(bytes)) {
        // Unsigned for the range test: where char is signed, a byte such as 0xC3 would be negative
        // and be taken for a control.
        const auto byte = static_cast<unsigned char>(character);
        switch (character) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    out += escape;
                } else {
                    out += character;
                }
        }
    }
    out += '"';
}

void appendOptional(std::string& out, const std::optional<std::string>& text) {
    if (text) {
        appendString(out, *text);
    } else {
        // The bare word, without quotes, keeps an unknown caller apart from an empty one, which is
        // written as "".
        out += "null";
    }
}

void appendUpload(std::string& out, const UploadRecord& upload, const ListingContext& context) {
    out += "    {\n      \"file\": ";
    appendString(out, upload.file);
    out += ",\n      \"caller\": ";
    appendOptional(out, upload.caller);
    out += ",\n      \"time\": ";
    appendOptional(out, callTimeText(upload));
    out += ",\n      \"date\": ";
    appendOptional(out, callDateText(upload));
    out += ",\n      \"first_seen\": ";
    // Both branches must have the same type, hence the explicit optional around the formatted
    // moment.
    appendOptional(out, upload.firstSeen
                            ? std::optional<std::string>(rfc3339(*upload.firstSeen, context))
                            : std::nullopt);
    out += "\n    }";
}

}  // namespace

std::string jsonOutput(const UploadListing& listing, const ListingContext& context) {
    std::string out = "{\n  \"bbs\": ";
    appendString(out, context.bbsName);
    out += ",\n  \"generated\": ";
    appendString(out, rfc3339(context.generatedAt, context));
    // The log's own total, which the count of uploads shown does not limit.
    out += ",\n  \"uploads_in_log\": " + std::to_string(listing.uploadsInLog);
    out += ",\n  \"uploads\": [";
    const std::size_t shown = shownUploads(listing, context);
    for (std::size_t i = 0; i < shown; ++i) {
        // The comma comes before each upload but the first, since JSON allows none after the last.
        out += i == 0 ? "\n" : ",\n";
        appendUpload(out, listing.newestFirst[i], context);
    }
    // An empty list closes on the same line, as "[]".
    out += shown == 0 ? "]" : "\n  ]";
    out += ",\n  \"version\": " + std::to_string(uploadsJsonVersion) + "\n}\n";
    return out;
}

}  // namespace fchron
