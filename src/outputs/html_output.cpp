/*
 * Builds the whole web page in one string: head and style sheet, heading, then a table or a line
 * saying there are no uploads, and a closing count. Each upload becomes a row of four cells, where
 * a missing value shows as a dash. Log text and the board's name go through pageText, and the
 * class names written here must match those in the style sheet.
 */
#include "outputs/html_output.h"

#include <optional>

#include "text/plural.h"
#include "text/program_version.h"

namespace fchron {

namespace {

// The bulletin's colours: the PC palette's light cyan heading, light green frame,
// white files, light blue callers, light red times, dark grey signature, on black.
constexpr std::string_view styleSheet =
    "body { background: #000; color: #aaa; margin: 1em auto; max-width: 60em;"
    " padding: 0 1em; font-family: \"DejaVu Sans Mono\", \"Consolas\", monospace; }\n"
    "h1 { color: #5ff; font-size: 1.2em; font-weight: normal;"
    " border-bottom: 2px solid #5f5; padding-bottom: .4em; }\n"
    "table { border-collapse: collapse; width: 100%; border-bottom: 2px solid #5f5; }\n"
    "th { color: #5f5; text-align: left; font-weight: normal; padding: .2em .8em .2em 0; }\n"
    "td { padding: .15em .8em .15em 0; vertical-align: top; }\n"
    "td.file { color: #fff; } td.caller { color: #55f; }\n"
    "td.time, td.date { color: #f55; white-space: nowrap; }\n"
    ".none { color: #555; } .control { color: #ff5; }\n"
    "p { color: #555; }\n";

// The apostrophe is a numeric reference, as HTML 4 does not define "&apos;"; control bytes get the
// span that the style sheet colours through ".control".
std::string pageText(std::string_view bytes) {
    return markupText(bytes, "&#39;", true);
}

// The kind goes into the attribute unescaped, so pass fixed words, not log text.
std::string cell(std::string_view kind, const std::optional<std::string>& text) {
    std::string out = "<td class=\"" + std::string(kind) + "\">";
    // Only an absent value gives the dash (&#8212;); an empty string leaves the cell empty.
    out += text ? pageText(*text) : "<span class=\"none\">&#8212;</span>";
    return out + "</td>";
}

// The cells must keep the order of the column heads in htmlOutput: file, caller, time, date.
std::string row(const UploadRecord& upload) {
    return "<tr>" + cell("file", upload.file) + cell("caller", upload.caller) +
           cell("time", callTimeText(upload)) + cell("date", callDateText(upload)) + "</tr>\n";
}

}  // namespace

std::string htmlOutput(const UploadListing& listing, const ListingContext& context) {
    // Escaped once here, then used in both the title and the heading.
    const std::string board = pageText(context.bbsName);
    // The charset stands first in the head because browsers look for it only near the start of a
    // page.
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"generator\" content=\"" +
        std::string(programTitle) + "\">\n<title>Latest uploads to " + board +
        "</title>\n<style>\n" + std::string(styleSheet) + "</style>\n</head>\n<body>\n" +
        "<h1>Latest uploads to " + board + "</h1>\n";
    const std::size_t shown = shownUploads(listing, context);
    if (shown == 0) {
        out += "<p>No uploads yet.</p>\n";
    } else {
        out +=
            "<table>\n<thead><tr><th scope=\"col\">File</th><th scope=\"col\">Caller</th>"
            "<th scope=\"col\">Time</th><th scope=\"col\">Date</th></tr></thead>\n<tbody>\n";
        for (std::size_t i = 0; i < shown; ++i) {
            out += row(listing.newestFirst[i]);
        }
        out += "</tbody>\n</table>\n";
    }
    const std::string generated = rfc3339(context.generatedAt, context);
    // This counts the uploads in the log, not the rows: a page of four rows can say 14 uploads.
    out += "<p>" + plural(listing.uploadsInLog, "upload", "uploads") +
           " in the caller log. Made by " + std::string(programTitle) + " at <time datetime=\"" +
           generated + "\">" + generated + "</time>.</p>\n</body>\n</html>\n";
    return out;
}

}  // namespace fchron
