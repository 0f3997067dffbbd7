#pragma once

#include <string>

#include "outputs/listing_text.h"
#include "scan/upload_record.h"

namespace fchron {

// The version of the JSON's layout (doc/uploads-json.md), raised when a key changes
// meaning or goes; a new key leaves it as it is.
inline constexpr int uploadsJsonVersion = 1;

// --json: the listing as one JSON object in UTF-8, for scripts (doc/uploads-json.md).
std::string jsonOutput(const UploadListing& listing, const ListingContext& context);

}  // namespace fchron
