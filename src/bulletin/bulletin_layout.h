#pragma once

#include <string>

#include "config/run_config.h"
#include "scan/upload_window.h"
#include "text/byte_string.h"
#include "text/program_version.h"

namespace fchron {

// The credit that follows the program's title and " - " on the bulletin's signature line.
inline constexpr const char* bulletinCredit = "by the Filechronicle developers";

// The bulletin's twenty lines, newest upload first, in the pieces the DOS program
// writes them: `text` for a piece the next piece continues, `line` for one a line end
// follows. The bulletin file and its twins (bulletinText) are laid out here alone.
template <typename Text, typename Line>
void layOutBulletin(const RunConfig& config, const UploadWindow& window, Text text, Line line) {
    const ByteString border = " @X0A" + std::string(57, '=');
    line("@CLS@@MOREOFF@");
    line("");
    line("");
    text("  @X0BLast Dozen Uploads to ");
    line(config.bbsName);
    line(border);
    for (int slot = UploadWindow::slotCount; slot >= 1; --slot) {
        line(window.slot(slot));
    }
    line(border);
    line("    @X08" + ByteString(programTitle) + " - " + bulletinCredit);
    line("");
}

}  // namespace fchron
