#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/record_options.h"
#include "run/run_driver.h"

namespace fchron {

// The run's request for records the options make, with the exclusion files and the
// history read; or, where one of them cannot be read or is no history of this
// program's, the line (with its line end) that says why. None without such options.
struct PreparedRecords {
    std::optional<RecordRequest> request;
    std::string failureLine;
};
PreparedRecords prepareRecords(const RecordOptions& options, std::int64_t now);

// After a complete run: the history replaced whole with what the run remembers. The
// line that says why it could not be, or an empty text.
std::string rememberHistory(const RecordOptions& options, const ListedUploads& listed);

}  // namespace fchron
