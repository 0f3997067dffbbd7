#pragma once

#include <string>
#include <vector>

#include "cli/output_options.h"
#include "platform/output_files.h"

namespace fchron {

// What --check says of the outputs asked for beside the bulletin: what each holds and
// whether a run could replace its file, found with nothing made or changed.
struct OutputCheck {
    std::vector<std::string> lines;     // without line ends
    std::vector<std::string> failures;  // "--html 'u.html': ...", for --quiet
};

OutputCheck checkOutputs(const OutputOptions& options, OutputFiles& files);

}  // namespace fchron
