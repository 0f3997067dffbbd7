/*
 * Serves both ends of a run that has outputs to write: before the scan it widens the record
 * request, and after the run it has the outputs written and turns each failure into a line. Both
 * steps take the count from the same option and default, so the scan is asked to keep at least as
 * many records as the listing may show.
 */
#include "cli/run_outputs.h"

#include <algorithm>

#include "bulletin/bulletin_writer.h"
#include "text/visible_text.h"

namespace fchron {

std::optional<RecordRequest> withOutputRecords(std::optional<RecordRequest> request,
                                               const OutputOptions& options, std::int64_t now) {
    if (options.outputs.empty()) {
        return request;
    }
    if (!request) {
        request.emplace();
        request->now = now;
    }
    // The larger count wins: a request that keeps 50 stays at 50 when the outputs show 20, and one
    // that keeps 10 rises to 20.
    request->keep = std::max<std::size_t>(
        request->keep, static_cast<std::size_t>(options.count.value_or(defaultOutputCount)));
    return request;
}

std::vector<std::string> writeRunOutputs(const OutputOptions& options, const RunDriver& driver,
                                         std::int64_t now, OutputFiles& outputFiles,
                                         StandardOutput& out) {
    // The test of listed() also guards the dereference further down.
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
