#pragma once

#include "config/run_config.h"
#include "files/line_reader.h"
#include "scan/upload_window.h"

namespace fchron {

// The credit that follows the program's title and " - " on the bulletin's signature line.
inline constexpr const char* bulletinCredit = "by the Filechronicle developers";

// Writes the twenty-line bulletin to bulletinPath, newest upload first, and closes it.
void writeBulletin(const RunConfig& config, const UploadWindow& window, LineReader& files);

}  // namespace fchron
