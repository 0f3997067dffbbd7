#pragma once

#include <string>

#include "outputs/listing_text.h"
#include "scan/upload_record.h"

namespace fchron {

// The id of an upload's feed entry: a tag URI with a hash of the board's name and of
// the upload's file, caller, date and time as the log has them, so that the same upload
// keeps its id from run to run and a feed reader shows it once.
std::string atomEntryId(const ByteString& bbsName, const UploadRecord& upload);

// --atom: the listing as an Atom feed (RFC 4287), newest upload first.
std::string atomOutput(const UploadListing& listing, const ListingContext& context);

}  // namespace fchron
