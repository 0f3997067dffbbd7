#include "cli/run_outputs.h"

#include <algorithm>

#include "bulletin/bulletin_writer.h"
#include "cli/visible_text.h"
#include "files/name_resolver.h"

namespace fchron {

namespace {

// The host file a DOS name of the run leads to, where it leads to one.
void addRunsFile(const ByteString& name, std::string what, FileSystem& files,
                 std::vector<RunsFile>& into) {
    try {
        const HostEntry entry = files.lookUp(resolveFileName(name, files));
        if (entry.kind == HostEntry::Kind::File) {
            into.push_back({FileIdentity{entry.device, entry.inode}, std::move(what)});
        }
    } catch (const RunFailure&) {
        // A name the run could not resolve is no file it read or wrote.
    }
}

std::vector<RunsFile> runsFiles(const RunConfig& config, FileSystem& files) {
    std::vector<RunsFile> found;
    addRunsFile("fchron.cfg", "fchron.cfg", files, found);
    addRunsFile(config.callersLogPath, "the caller log", files, found);
    addRunsFile(config.bulletinPath, "the bulletin", files, found);
    return found;
}

}  // namespace

void askForOutputRecords(const OutputOptions& options, std::int64_t now, RunDriver& driver) {
    if (options.outputs.empty()) {
        return;
    }
    RecordRequest request;
    request.keep =
        std::max<std::size_t>(UploadWindow::slotCount, options.count.value_or(defaultOutputCount));
    request.now = now;
    driver.askForRecords(std::move(request));
}

std::vector<std::string> writeRunOutputs(const OutputOptions& options, const RunDriver& driver,
                                         std::int64_t now, FileSystem& files,
                                         OutputFiles& outputFiles, StandardOutput& out) {
    if (options.outputs.empty() || driver.outcome().failure || !driver.listed()) {
        return {};
    }
    const HostLocalZone zone;
    const ListingContext context{
        driver.config().bbsName, now,
        static_cast<std::size_t>(options.count.value_or(defaultOutputCount)), &zone};
    OutputPlaces places{outputFiles, out, runsFiles(driver.config(), files)};
    const ByteString bulletin = bulletinText(driver.config(), driver.bulletinWindow());
    std::vector<std::string> lines;
    for (const OutputFailure& failure :
         writeOutputs(options.outputs, bulletin, driver.listed()->listing, context, places)) {
        lines.push_back("fchron: cannot write " +
                        std::string(optionOfFormat(failure.request.format)) + " '" +
                        visibleText(failure.request.path) + "': " + failure.reason + "\n");
    }
    return lines;
}

}  // namespace fchron
