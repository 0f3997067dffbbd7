#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/run_driver.h"

namespace fchron {

// What --check says of the exclusions and the history a run would use, and of the
// uploads it would list after its scan (the listing's entries as the bulletin's lines).
struct RecordCheck {
    const RecordRequest& request;
    std::optional<std::string> historyFile;  // the host path --history names
    // Why a run could not replace the history, or empty.
    std::string historyRefusal;
};

std::vector<std::string> describeRecordRequest(const RecordCheck& check);
std::vector<std::string> describeListing(const RecordCheck& check, const ListedUploads& listed);

}  // namespace fchron
