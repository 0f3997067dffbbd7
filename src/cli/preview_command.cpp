/*
 * Shows a bulletin on standard output, taken either from the file fchron.cfg names or from a host
 * file given by path. Both sources end in a Bulletin, which holds the bytes or a finished error
 * line, so previewBulletin needs one test before it renders. The configured one goes through
 * LineReader, whose RunFailure exceptions are turned into a line here; the host one gets its error
 * as text. runPreview supplies the real streams and the colour choice.
 */
#include "cli/preview_command.h"

#include "bulletin/bulletin_preview.h"

#include <array>

#include "cli/home_shorthand.h"
#include "cli/option_output.h"
#include "config/config_file.h"
#include "failure/host_failure.h"
#include "files/file_cause.h"
#include "files/line_reader.h"
#include "files/name_resolver.h"
#include "platform/host_examples.h"
#include "platform/host_file.h"
#include "run/failure_report.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

// No bulletin comes near this; a larger file is not one, and is not read into memory.
constexpr std::size_t largestBulletin = 16 * 1024 * 1024;
constexpr std::int16_t fileNumber = 1;

// An empty file is still a bulletin: bytes then holds an empty string, and only nullopt means
// failure.
struct Bulletin {
    std::optional<std::string> bytes;
    std::string failureLine;  // why there are none, with its line end
};

Bulletin failedWith(std::string line) {
    return {std::nullopt, std::move(line)};
}

std::string tooLarge() {
    return "larger than " + std::to_string(largestBulletin) + " bytes, which no bulletin is";
}

// The open file's bytes, read through the DOS file layer's handle as they stand;
// nullopt for a file too large to be a bulletin.
std::optional<std::string> readOpenFile(LineReader& reader) {
    // The bulletin must already be open under fileNumber, as the result of openFile is
    // dereferenced at once.
    const OpenFile& file = *reader.openFile(fileNumber);
    FileSystem& files = reader.table().fileSystem();
    std::string bytes;
    std::array<char, 65536> block;
    for (;;) {
        const TransferResult read = files.read(file.handle, block.data(), block.size());
        if (read.error != HostError::None) {
            raiseTransferFailure(read.error, file.isDevice);
        }
        if (read.count == 0) {
            return bytes;
        }
        // Tested before the append, so the text stays within the limit; a file of exactly 16777216
        // bytes is still accepted.
        if (bytes.size() + read.count > largestBulletin) {
            return std::nullopt;
        }
        bytes.append(block.data(), read.count);
    }
}

Bulletin configuredBulletin(FileSystem& files) {
    LineReader reader(files, nullptr);
    // Moves on just before each step, so that the handler below knows which one failed.
    RunPhase phase = RunPhase::ConfigOpen;
    try {
        openConfig(reader);
        phase = RunPhase::ConfigRead;
        const RunConfig config = loadConfig(reader);
        // Settled by name before the open, so a device is refused without being opened.
        if (parseDeviceName(config.bulletinPath)) {
            return failedWith("fchron: cannot preview " + quotedVisibleText(config.bulletinPath) +
                              ": it names a device, not a file\n");
        }
        phase = RunPhase::Main;
        reader.openForInput(config.bulletinPath, fileNumber);
        try {
            std::optional<std::string> bytes = readOpenFile(reader);
            reader.closeAll();
            if (!bytes) {
                return failedWith("fchron: cannot preview " +
                                  quotedVisibleText(config.bulletinPath) + ": " + tooLarge() +
                                  "\n");
            }
            return {std::move(bytes), {}};
        } catch (RunFailure& failure) {
            // Has to come before the outer handler's closeAll, since the name for the cause is
            // taken from the open file.
            recordFileCause(failure, FileAction::Read, causeNameOf(*reader.openFile(fileNumber)),
                            files);
            throw;
        }
    } catch (const RunFailure& failure) {
        // A failure to close is dropped, so the line tells of the first failure.
        try {
            reader.closeAll();
        } catch (const RunFailure&) {
        }
        // The bulletin's own failures need no trap's message before them.
        return failedWith(failureLine(
            failure, phase == RunPhase::Main ? std::nullopt : std::optional<RunPhase>(phase)));
    }
}

Bulletin hostBulletin(const std::string& path) {
    HostFileContents contents = readHostFile(path, largestBulletin);
    // Size is asked first, so a file over the limit gets the message that states the limit.
    if (contents.tooLarge) {
        return failedWith("fchron: cannot preview '" + visibleText(path) + "': " + tooLarge() +
                          "\n");
    }
    if (!contents.error.empty()) {
        return failedWith("fchron: cannot read '" + visibleText(path) + "': " + contents.error +
                          homeShorthandNote(path, hostExamples().homeWord) + "\n");
    }
    return {std::move(contents.bytes), {}};
}

}  // namespace

int previewBulletin(FileSystem& files, const std::optional<std::string>& hostFile, bool useColour,
                    StandardOutput& out, StandardOutput& errors) {
    const Bulletin bulletin = hostFile ? hostBulletin(*hostFile) : configuredBulletin(files);
    if (!bulletin.bytes) {
        // Nothing has gone to out at this point, so a failed preview leaves standard output empty.
        errors.write(bulletin.failureLine);
        return 1;
    }
    out.write(renderBulletinPreview(*bulletin.bytes, useColour));
    return 0;
}

int runPreview(HostFileSystem& files, const CommandLine& line,
               const TerminalEnvironment& environment) {
    HostStandardOutput out;
    HostStandardOutput errors(standardErrorStream);
    const bool useColour =
        previewInColour(line.colour, HostTerminal().standardOutputIsTerminal(), environment);
    // Arguments are evaluated first, so the preview is written before finishOutput flushes and
    // checks it; a preview that failed keeps its 1.
    return finishOutput(out, previewBulletin(files, line.previewFile, useColour, out, errors));
}

}  // namespace fchron
