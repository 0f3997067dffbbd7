#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/output_options.h"
#include "platform/output_files.h"
#include "platform/standard_output.h"
#include "run/run_driver.h"

namespace fchron {

// What a run asks of the scan: the records the exclusions and the history ask for
// (`request`), with room for the uploads the outputs show; for outputs alone, their
// records, listed at `now`; none without either.
std::optional<RecordRequest> withOutputRecords(std::optional<RecordRequest> request,
                                               const OutputOptions& options, std::int64_t now);

// After a run whose bulletin was written: each output asked for, from the bulletin's
// lines and the run's listing, none over a file the run reads or writes itself. The
// value: a line for each that failed ("fchron: cannot write --html 'u.html': ...").
std::vector<std::string> writeRunOutputs(const OutputOptions& options, const RunDriver& driver,
                                         std::int64_t now, OutputFiles& outputFiles,
                                         StandardOutput& out);

}  // namespace fchron
