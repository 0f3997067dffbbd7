#include "outputs/upload_outputs.h"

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

std::vector<OutputFailure> writeOutputs(const std::vector<OutputRequest>& requests,
                                        std::string_view bulletin, const UploadListing& listing,
                                        const ListingContext& context, OutputFiles& files,
                                        StandardOutput& standardOutput) {
    std::vector<OutputFailure> failures;
    for (const OutputRequest& request : requests) {
        const std::string bytes = outputBytes(request.format, bulletin, listing, context);
        if (request.path == "-") {
            standardOutput.write(bytes);
            continue;
        }
        if (std::string reason = files.replaceWhole(request.path, bytes); !reason.empty()) {
            failures.push_back({request, std::move(reason)});
        }
    }
    return failures;
}

}  // namespace fchron
