#pragma once

#include "config/run_config.h"
#include "files/line_reader.h"

namespace fchron {

// Opens "fchron.cfg" in the current directory as file number 1.
void openConfig(LineReader& files);

// Reads the three lines of the open configuration file and closes it. Values are
// taken as they stand: no trimming, no check; lines after the third are never read.
RunConfig loadConfig(LineReader& files);

}  // namespace fchron
