#pragma once

#include <string>

#include "config/run_config.h"
#include "files/line_reader.h"

namespace fchron {

// Opens "fchron.cfg" in the current directory as file number 1.
void openConfig(LineReader& files);

// Reads the three lines of the open configuration file and closes it. Values are
// taken as they stand: no trimming, no check; lines after the third are never read.
// A file with fewer than three lines fails with a note that says how many it has and,
// where they end with LF alone, that CR LF is needed.
RunConfig loadConfig(LineReader& files);

// "1 line found, 3 needed; its lines end with LF alone, and CR LF is needed: " and the
// host's own way to give them CR LF (sed -i 's/\r*$/\r/' fchron.cfg).
std::string shortConfigNote(int linesFound, bool lineFeedsAlone);

}  // namespace fchron
