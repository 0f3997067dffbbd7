#include "cli/run_outputs.h"

#include <algorithm>

#include "bulletin/bulletin_writer.h"
#include "cli/visible_text.h"

namespace fchron {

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
                                         std::int64_t now, OutputFiles& outputFiles,
                                         StandardOutput& out) {
    if (options.outputs.empty() || driver.outcome().failure || !driver.listed()) {
        return {};
    }
    const HostLocalZone zone;
    const ListingContext context{
        driver.config().bbsName, now,
        static_cast<std::size_t>(options.count.value_or(defaultOutputCount)), &zone};
    OutputPlaces places{outputFiles, out, driver.filesOfTheRun()};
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
