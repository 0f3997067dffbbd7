/*
 * Puts into words what a run would do with its exclusions and its upload history.
 * describeRecordRequest tells what was asked for, and describeListing tells what came of it once
 * the uploads are listed. Both return finished lines for the caller to print.
 */
#include "check/record_check.h"

#include "text/plural.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

// An empty list gives an empty string, so the callers below test for that first.
std::string quotedList(const std::vector<ByteString>& texts) {
    std::string list;
    for (const ByteString& text : texts) {
        list += (list.empty() ? "" : ", ") + quotedVisibleText(text);
    }
    return list;
}

}  // namespace

std::vector<std::string> describeRecordRequest(const RecordCheck& check) {
    std::vector<std::string> lines;
    const UploadExclusions& exclusions = check.request.exclusions;
    if (!exclusions.callers().empty()) {
        lines.push_back("  left out, the uploads of " +
                        plural(exclusions.callers().size(), "caller", "callers") + ": " +
                        quotedList(exclusions.callers()));
    }
    if (!exclusions.filePatterns().empty()) {
        lines.push_back("  left out, the files that answer " +
                        quotedList(exclusions.filePatterns()));
    }
    if (check.historyFile) {
        const UploadHistory& history = check.request.history;
        std::string line = "history: '" + visibleText(*check.historyFile) + "': ";
        // A history that holds a last call but no uploads is not taken for a new one. It goes to
        // the other branch, where front() therefore needs its own test for empty.
        if (history.newestFirst.empty() && !history.lastCall) {
            line += "none yet (or empty); a run makes it";
        } else {
            line += plural(history.newestFirst.size(), "upload", "uploads") + " remembered";
            if (!history.newestFirst.empty()) {
                line += ", the newest " + quotedVisibleText(history.newestFirst.front().file);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> describeListing(const RecordCheck& check, const ListedUploads& listed) {
    const std::vector<UploadRecord>& shown = listed.listing.newestFirst;
    std::string line = "  a run lists " + plural(shown.size(), "upload", "uploads");
    if (check.historyFile) {
        line += ", " + std::to_string(listed.fromHistory) + " of them from the history";
    }
    std::vector<std::string> lines{line + (shown.empty() ? "" : ", as the bulletin's lines:")};
    // The highest slot holds the newest upload, so counting down lists the newest first. The loop
    // stops after as many slots as there are uploads, twelve at most: three uploads show slots 12,
    // 11 and 10, and the blank slots stay out.
    const UploadWindow window = windowOfListing(listed.listing);
    for (int slot = UploadWindow::slotCount;
         slot > UploadWindow::slotCount - static_cast<int>(std::min<std::size_t>(shown.size(), 12));
         --slot) {
        lines.push_back("    " + quotedVisibleText(window.slot(slot)));
    }
    // A historyRefusal with text in it is the reason the history cannot be replaced; without a
    // history file neither line is added.
    if (check.historyFile && check.historyRefusal.empty()) {
        lines.push_back("  after the bulletin, a run replaces the history whole with " +
                        plural(listed.remembered.newestFirst.size(), "upload", "uploads"));
    } else if (check.historyFile) {
        lines.push_back("  after the bulletin, a run cannot replace the history: " +
                        check.historyRefusal);
    }
    return lines;
}

}  // namespace fchron
