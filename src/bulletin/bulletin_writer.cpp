#include "bulletin/bulletin_writer.h"

#include "files/text_writer.h"

namespace fchron {

namespace {

constexpr std::int16_t bulletinFileNumber = 1;

}  // namespace

void writeBulletin(const RunConfig& config, const UploadWindow& window, LineReader& files) {
    // Callers always find a whole bulletin, the old one or the new one: a full disk, a
    // crash or a second run at the same time never leaves it empty, cut or spliced.
    files.openForOutput(config.bulletinPath, bulletinFileNumber, OutputWay::Whole);
    TextWriter out(files);
    layOutBulletin(
        config, window, [&](const ByteString& s) { out.writeText(bulletinFileNumber, s); },
        [&](const ByteString& s) { out.writeLine(bulletinFileNumber, s); });
    files.closeAll();
}

ByteString bulletinText(const RunConfig& config, const UploadWindow& window) {
    ByteString bytes;
    layOutBulletin(
        config, window, [&](const ByteString& s) { bytes += s; },
        [&](const ByteString& s) {
            bytes += s;
            bytes += "\r\n";
        });
    return bytes;
}

}  // namespace fchron
