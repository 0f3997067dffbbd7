#include "bulletin/bulletin_writer.h"

#include <string>

#include "files/text_writer.h"
#include "text/program_version.h"

namespace fchron {

namespace {

constexpr std::int16_t bulletinFileNumber = 1;

ByteString borderLine() {
    return " @X0A" + std::string(57, '=');
}

ByteString signatureLine() {
    return "    @X08" + ByteString(programTitle) + " - " + bulletinCredit;
}

}  // namespace

void writeBulletin(const RunConfig& config, const UploadWindow& window, LineReader& files) {
    // Callers always find a whole bulletin, the old one or the new one: a full disk, a
    // crash or a second run at the same time never leaves it empty, cut or spliced.
    files.openForOutput(config.bulletinPath, bulletinFileNumber, OutputWay::Whole);
    TextWriter out(files);
    out.writeLine(bulletinFileNumber, "@CLS@@MOREOFF@");
    out.writeLine(bulletinFileNumber, "");
    out.writeLine(bulletinFileNumber, "");
    out.writeText(bulletinFileNumber, "  @X0BLast Dozen Uploads to ");
    out.writeLine(bulletinFileNumber, config.bbsName);
    out.writeLine(bulletinFileNumber, borderLine());
    for (int slot = UploadWindow::slotCount; slot >= 1; --slot) {
        out.writeLine(bulletinFileNumber, window.slot(slot));
    }
    out.writeLine(bulletinFileNumber, borderLine());
    out.writeLine(bulletinFileNumber, signatureLine());
    out.writeLine(bulletinFileNumber, "");
    files.closeAll();
}

}  // namespace fchron
