#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "outputs/listing_text.h"
#include "platform/output_files.h"
#include "platform/standard_output.h"
#include "scan/upload_record.h"
#include "text/byte_string.h"

namespace fchron {

// The forms a run can give its uploads in beside the bulletin, each from the same scan:
// the bulletin's twins (--ansi, --ascii) from its twenty lines, the others from the
// listing of upload records.
enum class OutputFormat { Ansi, Ascii, Json, Html, Atom };

// An output a host option asks for: its form and the host file it goes to ("-" is
// standard output, for the JSON).
struct OutputRequest {
    OutputFormat format = OutputFormat::Json;
    std::string path;
};

// An output that could not be written: the file keeps what it held.
struct OutputFailure {
    OutputRequest request;
    std::string reason;
};

// The option that asks for a form: "--json".
std::string_view optionOfFormat(OutputFormat format);

// The bytes of one output.
std::string outputBytes(OutputFormat format, std::string_view bulletin,
                        const UploadListing& listing, const ListingContext& context);

// Where the outputs go, and what they must leave alone.
struct OutputPlaces {
    OutputFiles& files;
    StandardOutput& standardOutput;  // for "-"
    // The files the run reads or writes itself (the caller log, fchron.cfg, the
    // bulletin), which no output may be written over: writing the caller log would lose
    // it for good.
    std::vector<FileIdentity> runsFiles;
};

// Writes each output asked for, each whole or not at all; one that fails keeps its old
// content and the others are still written. The value: those that failed, in order.
std::vector<OutputFailure> writeOutputs(const std::vector<OutputRequest>& requests,
                                        std::string_view bulletin, const UploadListing& listing,
                                        const ListingContext& context, OutputPlaces& places);

}  // namespace fchron
