#pragma once

#include <string>

#include "outputs/listing_text.h"
#include "scan/upload_record.h"

namespace fchron {

// --html: one standalone web page of the listing, in UTF-8, styled with the bulletin's
// colours and readable without them; no script, nothing fetched from elsewhere.
std::string htmlOutput(const UploadListing& listing, const ListingContext& context);

}  // namespace fchron
