/*
 * Builds an Atom feed as one string: the head first, then an entry for each upload shown, in
 * listing order. The ids are tag URIs made from hashes that must come out the same in every run,
 * so a change to the hashed pieces, their order or the hash itself gives known uploads new ids.
 * Moments come from uploadMoment and are written by rfc3339, while log text passes through xmlText
 * before it joins the markup.
 */
#include "outputs/atom_output.h"

#include <algorithm>
#include <cstdio>

#include "text/program_version.h"

namespace fchron {

namespace {

// The tag URI's tagging entity: the program's name and the year its ids began.
constexpr std::string_view tagPrefix = "tag:filechronicle,2026:";

// FNV-1a, 64 bits: each piece of the key followed by a byte no log text decides, so that
// "ab"+"c" and "a"+"bc" differ.
class KeyHash {
  public:
    void add(std::string_view piece) {
        for (const char byte : piece) {
            // Without the cast, a byte such as 0x82 would be sign-extended where char is signed
            // and give another hash there.
            mix(static_cast<unsigned char>(byte));
        }
        mix(0x100);  // the end of a piece
    }
    // An absent piece mixes in 0x101 alone and an empty one 0x100 alone, so no caller and an empty
    // caller hash apart.
    void addOptional(const std::optional<ByteString>& piece) {
        if (piece) {
            add(*piece);
        } else {
            mix(0x101);  // no piece at all
        }
    }
    std::string hex() const {
        char text[24];
        // Leading zeros keep the hash at 16 digits, which fit in the buffer with the closing NUL.
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

  private:
    void mix(unsigned value) {
        // XOR comes before the multiplication, as FNV-1a has it; the unsigned product wraps modulo
        // 2^64.
        hash_ ^= value;
        hash_ *= 0x100000001b3ULL;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

std::string boardHash(const ByteString& bbsName) {
    KeyHash hash;
    hash.add(bbsName);
    return hash.hex();
}

std::string xmlText(std::string_view bytes) {
    return markupText(bytes, "&apos;", false);
}

std::string entryTitle(const UploadRecord& upload) {
    return upload.caller ? upload.file + " from " + *upload.caller : upload.file;
}

// With all parts known: "A.ZIP, uploaded by Jo on 1994-11-28 in the call of 09:15:41."; a missing
// part drops its whole phrase.
std::string entrySummary(const UploadRecord& upload) {
    std::string text = upload.file + ", uploaded";
    if (upload.caller) {
        text += " by " + *upload.caller;
    }
    if (const std::optional<std::string> date = callDateText(upload)) {
        text += " on " + *date;
    }
    if (const std::optional<std::string> time = callTimeText(upload)) {
        text += " in the call of " + *time;
    }
    return text + ".";
}

std::string entry(const UploadRecord& upload, const ListingContext& context) {
    std::string out = "  <entry>\n    <id>" + atomEntryId(context.bbsName, upload) +
                      "</id>\n    <title>" + xmlText(entryTitle(upload)) +
                      "</title>\n    <updated>" + rfc3339(uploadMoment(upload, context), context) +
                      "</updated>\n";
    // Atom lets an entry without an author take the feed's, so an unknown caller falls back on the
    // board's name.
    if (upload.caller) {
        out += "    <author><name>" + xmlText(*upload.caller) + "</name></author>\n";
    }
    return out + "    <content type=\"text\">" + xmlText(entrySummary(upload)) +
           "</content>\n  </entry>\n";
}

}  // namespace

std::string atomEntryId(const ByteString& bbsName, const UploadRecord& upload) {
    KeyHash hash;
    hash.add(upload.file);
    hash.addOptional(upload.caller);
    hash.addOptional(callDateText(upload));
    // The time goes in as logged, not through callTimeText, so uploads whose times no clock can
    // show still differ.
    hash.addOptional(upload.time);
    return std::string(tagPrefix) + boardHash(bbsName) + ":upload:" + hash.hex();
}

std::string atomOutput(const UploadListing& listing, const ListingContext& context) {
    const std::size_t shown = shownUploads(listing, context);
    // The feed changed when its newest entry did; with none, at this run.
    std::int64_t updated =
        shown == 0 ? context.generatedAt : uploadMoment(listing.newestFirst[0], context);
    // Listing order need not be the order of moments: an entry without a usable time can count as
    // this run, so the maximum is taken over all those shown.
    for (std::size_t i = 1; i < shown; ++i) {
        updated = std::max(updated, uploadMoment(listing.newestFirst[i], context));
    }
    const std::string board = xmlText(context.bbsName);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"en\">\n  <id>" +
        std::string(tagPrefix) + boardHash(context.bbsName) +
        ":uploads</id>\n  <title>Latest uploads to " + board + "</title>\n  <updated>" +
        rfc3339(updated, context) + "</updated>\n  <author><name>" + board +
        "</name></author>\n  <generator version=\"" + std::string(programVersion) +
        "\">Filechronicle</generator>\n";
    for (std::size_t i = 0; i < shown; ++i) {
        out += entry(listing.newestFirst[i], context);
    }
    return out + "</feed>\n";
}

}  // namespace fchron
