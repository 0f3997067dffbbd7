#pragma once

#include <map>
#include <set>
#include <string>

#include "outputs/listing_text.h"
#include "platform/output_files.h"
#include "scan/upload_record.h"

namespace fchron {

// A listing with what the outputs must take care of: code page 437 letters and box
// drawing, "<&>\"'" and "@" in names, a control byte, an upload before any log-on line.
inline UploadListing awkwardListing() {
    UploadListing listing;
    listing.uploadsInLog = 14;
    listing.newestFirst = {
        {"QUAKE106.ZIP", "Bob \"Bobcat\" O'Neil", "21:37:45", CallDate{1994, 11, 28}, {}},
        {"<B>&ME.TXT", "Ren\x82 \xC9\xCD\xBB @X0C", "09:05:00", CallDate{2001, 2, 3}, {}},
        {"ESC\x1b[2J.ZIP", "Tab\tby", "ab:cd:ef", std::nullopt, 1000},
        {"EARLY.ZIP", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    return listing;
}

// A zone of UTC-05:00, the board's at the time of the demo.
inline const FixedZone& eastern() {
    static const FixedZone zone(-5 * 3600);
    return zone;
}

inline ListingContext testContext(std::size_t count = 12) {
    // 2027-01-04T01:30:00Z
    return ListingContext{"The <Pixel> Palace", 1799026200, count, &eastern()};
}

// Output files in memory; a path in `refused` is refused and keeps what it held.
class MemoryOutputFiles : public OutputFiles {
  public:
    std::string replaceWhole(const std::string& hostPath, std::string_view bytes) override {
        if (refused.count(hostPath) != 0) {
            return "No space left on device";
        }
        files[hostPath] = std::string(bytes);
        return {};
    }
    Forecast forecast(const std::string& hostPath) override {
        return {files.count(hostPath) != 0,
                refused.count(hostPath) != 0 ? "No space left on device" : ""};
    }
    std::optional<FileIdentity> identityAt(const std::string& hostPath) override {
        const auto found = identities.find(hostPath);
        return found == identities.end() ? std::nullopt : std::optional(found->second);
    }

    std::map<std::string, std::string> files;
    std::set<std::string> refused;
    std::map<std::string, FileIdentity> identities;
};

}  // namespace fchron
