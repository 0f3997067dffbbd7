#pragma once

#include "bulletin/bulletin_layout.h"
#include "config/run_config.h"
#include "files/line_reader.h"
#include "scan/upload_window.h"

namespace fchron {

// Writes the twenty-line bulletin to bulletinPath, newest upload first, and closes it.
void writeBulletin(const RunConfig& config, const UploadWindow& window, LineReader& files);

// The bytes writeBulletin writes: the twenty lines, each ended by CR LF.
ByteString bulletinText(const RunConfig& config, const UploadWindow& window);

}  // namespace fchron
