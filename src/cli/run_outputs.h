#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/output_options.h"
#include "platform/output_files.h"
#include "platform/standard_output.h"
#include "run/run_driver.h"

namespace fchron {

// What a run asks of the scan for the outputs: the records of at least the uploads they
// show, listed at `now`.
void askForOutputRecords(const OutputOptions& options, std::int64_t now, RunDriver& driver);

// After a run whose bulletin was written: each output asked for, from the bulletin's
// lines and the run's listing, none over a file the run reads or writes itself. The
// value: a line for each that failed ("fchron: cannot write --html 'u.html': ...").
std::vector<std::string> writeRunOutputs(const OutputOptions& options, const RunDriver& driver,
                                         std::int64_t now, OutputFiles& outputFiles,
                                         StandardOutput& out);

}  // namespace fchron
