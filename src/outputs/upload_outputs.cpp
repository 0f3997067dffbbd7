/*
 * Builds the bytes of each requested output and puts them in place, in a host file or on standard
 * output. writeOutputs takes the requests in order: outputBytes renders the form, refusalOf
 * compares the target with the run's own files, and only a target that passes reaches
 * replaceWhole. A failure becomes an entry in the returned list and the loop goes on.
 */
#include "outputs/upload_outputs.h"

#include <algorithm>

#include "outputs/ansi_output.h"
#include "outputs/ascii_output.h"
#include "outputs/atom_output.h"
#include "outputs/html_output.h"
#include "outputs/json_output.h"

namespace fchron {

std::string_view optionOfFormat(OutputFormat format) {
    switch (format) {
        case OutputFormat::Ansi:
            return "--ansi";
        case OutputFormat::Ascii:
            return "--ascii";
        case OutputFormat::Json:
            return "--json";
        case OutputFormat::Html:
            return "--html";
        case OutputFormat::Atom:
            return "--atom";
    }
    // Reached only by a value that is none of the enumerators, since each of the five returns
    // above.
    return "";
}

std::string outputBytes(OutputFormat format, std::string_view bulletin,
                        const UploadListing& listing, const ListingContext& context) {
    switch (format) {
        case OutputFormat::Ansi:
            return ansiOutput(bulletin);
        case OutputFormat::Ascii:
            return asciiOutput(bulletin);
        case OutputFormat::Json:
            return jsonOutput(listing, context);
        case OutputFormat::Html:
            return htmlOutput(listing, context);
        case OutputFormat::Atom:
            return atomOutput(listing, context);
    }
    return {};
}

namespace {

// Why the output may not go where it is asked to, or "".
std::string refusalOf(const OutputRequest& request, OutputPlaces& places) {
    // The match is by file identity, not by path text, so a different spelling of the path is
    // refused too when it leads to one of the run's files. A path with no identity can match none
    // of them and passes.
    const std::optional<FileIdentity> there = places.files.identityAt(request.path);
    if (!there) {
        return {};
    }
    if (std::find(places.runsFiles.begin(), places.runsFiles.end(), *there) !=
        places.runsFiles.end()) {
        return "it is fchron.cfg, the caller log or the bulletin, which no output is written "
               "over";
    }
    return {};
}

}  // namespace

std::vector<OutputFailure> writeOutputs(const std::vector<OutputRequest>& requests,
                                        std::string_view bulletin, const UploadListing& listing,
                                        const ListingContext& context, OutputPlaces& places) {
    std::vector<OutputFailure> failures;
    for (const OutputRequest& request : requests) {
        const std::string bytes = outputBytes(request.format, bulletin, listing, context);
        // Handled before refusalOf, so "-" is never looked up as a host path and never adds a
        // failure.
        if (request.path == "-") {
            places.standardOutput.write(bytes);
            continue;
        }
        std::string reason = refusalOf(request, places);
        // An empty reason means success at both steps: a refused target skips replaceWhole, and
        // otherwise its answer becomes the reason.
        if (reason.empty()) {
            reason = places.files.replaceWhole(request.path, bytes);
        }
        if (!reason.empty()) {
            failures.push_back({request, std::move(reason)});
        }
    }
    return failures;
}

}  // namespace fchron
