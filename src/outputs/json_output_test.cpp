/*
 * Checks the JSON output, first as an exact text, then for limits and escapes. The whole-object
 * test fixes key order, indentation and nulls, so a layout change that scripts could notice shows
 * up here. The others search for fragments.
 */
#include "outputs/json_output.h"

#include <gtest/gtest.h>

#include "outputs/outputs_test_support.h"

namespace fchron {
namespace {

TEST(JsonOutput, TheWholeObject) {
    // A count of 12 is more than the listing holds, so all four uploads appear. The third has a
    // first run at second 1000 and no call time; the last has neither.
    EXPECT_EQ(jsonOutput(awkwardListing(), testContext(12)),
              R"({
  "bbs": "The <Pixel> Palace",
  "generated": "2027-01-03T20:30:00-05:00",
  "uploads_in_log": 14,
  "uploads": [
    {
      "file": "QUAKE106.ZIP",
      "caller": "Bob \"Bobcat\" O'Neil",
      "time": "21:37:45",
      "date": "1994-11-28",
      "first_seen": null
    },
    {
      "file": "<B>&ME.TXT",
      "caller": "René ╔═╗ @X0C",
      "time": "09:05:00",
      "date": "2001-02-03",
      "first_seen": null
    },
    {
      "file": "ESC\u001b[2J.ZIP",
      "caller": "Tab\tby",
      "time": null,
      "date": null,
      "first_seen": "1969-12-31T19:16:40-05:00"
    },
    {
      "file": "EARLY.ZIP",
      "caller": null,
      "time": null,
      "date": null,
      "first_seen": null
    }
  ],
  "version": 1
}
)");
}

TEST(JsonOutput, CountAndNoUploads) {
    const std::string two = jsonOutput(awkwardListing(), testContext(2));
    EXPECT_NE(two.find("<B>&ME.TXT"), std::string::npos);
    EXPECT_EQ(two.find("ESC"), std::string::npos);
    // With no uploads the list must be "[]" on one line.
    EXPECT_NE(jsonOutput(UploadListing{}, testContext())
                  .find("\"uploads_in_log\": 0,\n"
                        "  \"uploads\": [],\n"),
              std::string::npos);
}

TEST(JsonOutput, EveryControlByteEscaped) {
    UploadListing listing;
    for (int byte = 0; byte < 0x20; ++byte) {
        // Built by length, since a NUL in a plain C string would end it before it began.
        listing.newestFirst.push_back({std::string(1, char(byte)), {}, {}, {}, {}});
    }
    // DEL and a backslash in one name check that two escapes can follow each other.
    listing.newestFirst.push_back({"\x7F\\", {}, {}, {}, {}});
    // The count of 100 is above the 33 uploads made here, so none is cut off.
    const std::string json = jsonOutput(listing, testContext(100));
    for (const char c : json) {
        const auto byte = static_cast<unsigned char>(c);
        // Line feeds are allowed only because the layout itself uses them.
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << int(byte);
    }
    EXPECT_NE(json.find(R"("file": "\u0000")"), std::string::npos);
    EXPECT_NE(json.find(R"("file": "\b")"), std::string::npos);
    EXPECT_NE(json.find(R"("file": "\u001f")"), std::string::npos);
    EXPECT_NE(json.find(R"("file": "\u007f\\")"), std::string::npos);
}

}  // namespace
}  // namespace fchron
