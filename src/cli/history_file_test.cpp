/*
 * Checks the history format from both sides: histories that are written and read back, the exact
 * text written, a text cut at each length, and inputs refused with their exact messages.
 * sampleHistory supplies the awkward values for the round trip and for the cuts.
 */
#include "cli/history_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fchron {
namespace {

UploadHistory sampleHistory() {
    UploadHistory history;
    history.lastCall = RecordedCall{"Sally Rider", "20:03:55", CallDate{2026, 12, 1}};
    history.newestFirst.push_back(
        {"BBSLIST.TXT", "Sally Rider", "20:03:55", CallDate{2026, 12, 1}, 1764619435});
    // Every byte a log line can hold, control bytes and the PC's 0x80-0xFF among them.
    std::string everyByte;
    // Zero and CR are left out, but LF is in the range: it has to come out escaped, or the record
    // would break into two lines.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\r') {
            everyByte += static_cast<char>(byte);
        }
    }
    history.newestFirst.push_back({everyByte, everyByte, "9:1\x1b", std::nullopt, std::nullopt});
    // An upload with no caller, time or date, only a first listing.
    history.newestFirst.push_back({"ORPHAN.ZIP", std::nullopt, std::nullopt, std::nullopt, 5});
    // Empty strings are present values here and must not read back as absent ones.
    history.newestFirst.push_back({"", "", "", CallDate{1980, 1, 31}, std::nullopt});
    return history;
}

TEST(HistoryFileTest, EveryHistoryReadsBackAsItWasWritten) {
    // The empty history covers the shortest file, a heading without a last call and a count of 0.
    for (const UploadHistory& history : {UploadHistory{}, sampleHistory()}) {
        const HistoryReading reading = parseHistory(historyText(history));
        // Stops the test here on a refusal, since the next line dereferences the optional.
        ASSERT_TRUE(reading.history) << reading.error;
        EXPECT_EQ(*reading.history, history);
    }
}

TEST(HistoryFileTest, TheFormatIsOneJsonObjectALine) {
    UploadHistory history;
    history.lastCall = RecordedCall{"Mike Jones", "19:42:10", CallDate{1994, 11, 30}};
    history.newestFirst.push_back(
        {"QMODEM45.ZIP", "Mike Jones", "19:42:10", CallDate{1994, 11, 30}, 1764531730});
    // The literal is split because a hex escape takes in as many hex digits as follow, and B and E
    // are hex digits.
    history.newestFirst.push_back(
        {"\x9a"
         "BER.ZIP",
         std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    // Members come out sorted by key, not in the order they were set, and the byte 0x9A comes out
    // as the two bytes 0xC2 0x9A.
    EXPECT_EQ(historyText(history),
              "{\"fchronHistory\":1,\"lastCall\":{\"caller\":\"Mike Jones\",\"date\":"
              "\"1994-11-30\",\"time\":\"19:42:10\"}}\n"
              "{\"caller\":\"Mike Jones\",\"date\":\"1994-11-30\",\"file\":\"QMODEM45.ZIP\","
              "\"firstSeen\":1764531730,\"time\":\"19:42:10\"}\n"
              "{\"file\":\"\xc2\x9a"
              "BER.ZIP\"}\n"
              "{\"end\":2}\n");
}

// A history cut at any byte is refused, never read as a shorter one.
TEST(HistoryFileTest, AHistoryCutAtEveryByteIsRefused) {
    const std::string whole = historyText(sampleHistory());
    // Size 0 is the empty file, and the last size leaves out just the final LF; the whole text is
    // not tried.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const HistoryReading reading = parseHistory(std::string_view(whole).substr(0, size));
        EXPECT_FALSE(reading.history) << "cut at " << size;
        EXPECT_FALSE(reading.error.empty()) << "cut at " << size;
    }
}

// The input and the whole message expected for it, line number included.
struct RefusedCase {
    std::string bytes;
    std::string error;
};

TEST(HistoryFileTest, WhatIsNotTheProgramsOwnIsRefusedSayingWhy) {
    const std::string head = "{\"fchronHistory\":1}\n";
    const std::vector<RefusedCase> cases{
        {"", "line 0: the file is empty"},
        {"{\"fchronHistory\":2}\n{\"end\":0}\n",
         "line 1: written by a newer fchron (history version 2; this one reads version 1)"},
        {"{\"fchronHistory\":0}\n{\"end\":0}\n", "line 1: history version 0 is none of fchron's"},
        {"{\"version\":1}\n{\"end\":0}\n", "line 1: it does not begin as a history of fchron does"},
        {"[1,2]\n", "line 1: it does not begin as a history of fchron does"},
        {"{\"fchronHistory\":\"1\"}\n", "line 1: \"fchronHistory\" is not a whole number"},
        {head + "{\"file\":\"A\"}\n", "line 3: no last line: the file is cut short"},
        {head + "{\"end\":1}\n", "line 2: it counts other uploads than the file holds"},
        {head + "{\"end\":0}\n{\"end\":0}\n", "line 3: more follows the last line"},
        {head + "{\"caller\":\"A\"}\n{\"end\":1}\n", "line 2: no \"file\""},
        {head + "{\"file\":1}\n{\"end\":1}\n", "line 2: \"file\" is not a string"},
        {head + "{\"file\":\"A\",\"size\":1}\n{\"end\":1}\n", "line 2: unknown member \"size\""},
        {head + "{\"file\":\"A\",\"date\":\"94-11-30\"}\n{\"end\":1}\n",
         "line 2: \"94-11-30\" is no date (YYYY-MM-DD)"},
        {head + "{\"file\":\"A\",\"date\":\"1994-13-30\"}\n{\"end\":1}\n",
         "line 2: \"1994-13-30\" is no date (YYYY-MM-DD)"},
        {head + "{\"file\":\"\xe2\x82\xac\"}\n{\"end\":1}\n",
         "line 2: a character beyond U+00FF, which no byte of a log is"},
        {head + "{\"file\":\"A\",\"firstSeen\":1.5}\n{\"end\":1}\n",
         "line 2: \"firstSeen\" is not a whole number"},
        {head + "\"A\"\n{\"end\":1}\n", "line 2: not a JSON object"},
    };
    for (const RefusedCase& c : cases) {
        const HistoryReading reading = parseHistory(c.bytes);
        EXPECT_FALSE(reading.history) << c.bytes;
        EXPECT_EQ(reading.error, c.error) << c.bytes;
    }
    // The rest of the message is the JSON library's wording, so only the beginning is compared.
    // These 31 characters also show that the bracketed exception name was taken off.
    const HistoryReading notJson = parseHistory(head + "{\"file\":\n{\"end\":1}\n");
    EXPECT_EQ(notJson.error.substr(0, 31), "line 2: not JSON (parse error a");
    // A lone 0x9A is not UTF-8, so the parser refuses it before bytesOfText sees it.
    const HistoryReading badUtf8 = parseHistory(head + "{\"file\":\"\x9a\"}\n{\"end\":1}\n");
    EXPECT_EQ(badUtf8.error.substr(0, 17), "line 2: not JSON ");
}

}  // namespace
}  // namespace fchron
