/*
 * Turns an upload history into JSON Lines text and back. Writing makes one object each for the
 * heading, the records and the closing count; reading walks the lines in the same order and
 * refuses what does not fit. The helpers on the reading side throw NotHistory, which parseHistory
 * catches and turns into an error with the line number, so that a caller gets a whole history or a
 * reason, not a part. Log text goes out through textOfBytes and comes in through bytesOfText,
 * which must stay inverses.
 */
#include "cli/history_file.h"

#include <cstdio>
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace fchron {

namespace {

using Json = nlohmann::json;

// Each byte as the character of its number, in UTF-8.
std::string textOfBytes(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // Bytes from 0x80 up get a lead of 0xC2 or 0xC3: 0x9A becomes 0xC2 0x9A, and 0xE9
            // becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// A line that is not the program's: why, raised up to the file's reading.
struct NotHistory {
    std::string why;
};

// The bytes of a text of characters up to U+00FF, as textOfBytes wrote them; the parser
// has checked that it is UTF-8.
std::string bytesOfText(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes += text[i];
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size()) {
            // The lead's two low bits are the byte's two top bits: 0xC3 0xA9 gives 0xC0 | 0x29 =
            // 0xE9. The increment steps over the second byte, so that the loop does not take it
            // for a lead.
            bytes += static_cast<char>(((lead & 0x03) << 6) |
                                       (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            throw NotHistory{"a character beyond U+00FF, which no byte of a log is"};
        }
    }
    return bytes;
}

std::string dateText(const CallDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// The length and the scan are both needed: "94-11-30" fails by its length, while "1994-1-30x" has
// ten characters but fills `extra` and so gives 4 conversions instead of 3.
CallDate dateOf(const std::string& text) {
    CallDate date;
    char extra = 0;
    if (text.size() != 10 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &date.year, &date.month, &date.day, &extra) !=
            3 ||
        date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
        throw NotHistory{"\"" + text + "\" is no date (YYYY-MM-DD)"};
    }
    return date;
}

Json callJson(const RecordedCall& call) {
    Json json = {{"caller", textOfBytes(call.caller)}, {"time", textOfBytes(call.time)}};
    if (call.date) {
        json["date"] = dateText(*call.date);
    }
    return json;
}

Json recordJson(const UploadRecord& record) {
    Json json = {{"file", textOfBytes(record.file)}};
    // A member is left out only when the value is absent. An empty string is still written, so
    // that the two read back as different things.
    if (record.caller) {
        json["caller"] = textOfBytes(*record.caller);
    }
    if (record.time) {
        json["time"] = textOfBytes(*record.time);
    }
    if (record.date) {
        json["date"] = dateText(*record.date);
    }
    if (record.firstSeen) {
        json["firstSeen"] = *record.firstSeen;
    }
    return json;
}

// The dump is compact, and a line feed inside a string is escaped, so the only raw LF is the one
// that ends the line. With the strict handler, text that is not UTF-8 would throw; textOfBytes
// keeps that from happening.
std::string lineOf(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::strict) + "\n";
}

// The object's members are among `known`, and those `required` are there.
void expectMembers(const Json& json, std::initializer_list<const char*> known,
                   std::initializer_list<const char*> required) {
    // This comes first because items() also walks an array, giving its indexes as keys.
    if (!json.is_object()) {
        throw NotHistory{"not a JSON object"};
    }
    for (const auto& member : json.items()) {
        bool isKnown = false;
        for (const char* name : known) {
            isKnown = isKnown || member.key() == name;
        }
        // A member added to the format has to be named in the caller's `known` list too, or files
        // that hold it are refused here.
        if (!isKnown) {
            throw NotHistory{"unknown member \"" + member.key() + "\""};
        }
    }
    for (const char* name : required) {
        if (!json.contains(name)) {
            throw NotHistory{std::string("no \"") + name + "\""};
        }
    }
}

std::string stringMember(const Json& json, const char* name) {
    const Json& value = json.at(name);
    if (!value.is_string()) {
        throw NotHistory{std::string("\"") + name + "\" is not a string"};
    }
    return value.get<std::string>();
}

std::int64_t integerMember(const Json& json, const char* name) {
    const Json& value = json.at(name);
    // A number written with a fraction is refused even when it is whole, as 1.0 is, because the
    // parser keeps it as floating point.
    if (!value.is_number_integer()) {
        throw NotHistory{std::string("\"") + name + "\" is not a whole number"};
    }
    return value.get<std::int64_t>();
}

RecordedCall callOf(const Json& json) {
    // The last call must have both caller and time, whereas an upload needs only its file name.
    expectMembers(json, {"caller", "time", "date"}, {"caller", "time"});
    RecordedCall call{bytesOfText(stringMember(json, "caller")),
                      bytesOfText(stringMember(json, "time")), std::nullopt};
    if (json.contains("date")) {
        call.date = dateOf(stringMember(json, "date"));
    }
    return call;
}

UploadRecord recordOf(const Json& json) {
    expectMembers(json, {"file", "caller", "time", "date", "firstSeen"}, {"file"});
    UploadRecord record;
    record.file = bytesOfText(stringMember(json, "file"));
    if (json.contains("caller")) {
        record.caller = bytesOfText(stringMember(json, "caller"));
    }
    if (json.contains("time")) {
        record.time = bytesOfText(stringMember(json, "time"));
    }
    if (json.contains("date")) {
        record.date = dateOf(stringMember(json, "date"));
    }
    if (json.contains("firstSeen")) {
        record.firstSeen = integerMember(json, "firstSeen");
    }
    return record;
}

void readHeading(const Json& json, UploadHistory& history) {
    if (!json.is_object() || !json.contains("fchronHistory")) {
        throw NotHistory{"it does not begin as a history of fchron does"};
    }
    const std::int64_t version = integerMember(json, "fchronHistory");
    if (version > historyVersion) {
        throw NotHistory{"written by a newer fchron (history version " + std::to_string(version) +
                         "; this one reads version " + std::to_string(historyVersion) + ")"};
    }
    if (version != historyVersion) {
        throw NotHistory{"history version " + std::to_string(version) + " is none of fchron's"};
    }
    // The members are checked after the version, so that a newer file with members unknown here is
    // reported as newer and not as having an unknown member.
    expectMembers(json, {"fchronHistory", "lastCall"}, {});
    if (json.contains("lastCall")) {
        history.lastCall = callOf(json.at("lastCall"));
    }
}

}  // namespace

// Json keeps an object's members sorted by key, so the order in which they are set does not show
// in the text: an upload's line runs caller, date, file, firstSeen, time.
std::string historyText(const UploadHistory& history) {
    Json heading = {{"fchronHistory", historyVersion}};
    if (history.lastCall) {
        heading["lastCall"] = callJson(*history.lastCall);
    }
    std::string text = lineOf(heading);
    for (const UploadRecord& record : history.newestFirst) {
        text += lineOf(recordJson(record));
    }
    return text + lineOf(Json{{"end", history.newestFirst.size()}});
}

HistoryReading parseHistory(std::string_view bytes) {
    UploadHistory history;
    std::size_t lineNumber = 0;
    bool ended = false;
    try {
        while (!bytes.empty()) {
            // Counted before anything can throw, so that an error names the line being read.
            ++lineNumber;
            const std::size_t end = bytes.find('\n');
            // Refused before parsing: a cut that takes only the final LF leaves a last line that
            // is still good JSON.
            if (end == std::string_view::npos) {
                throw NotHistory{"the line does not end: the file is cut short"};
            }
            const std::string_view line = bytes.substr(0, end);
            bytes.remove_prefix(end + 1);
            // Checked before parsing as well, so that even a blank line after the count is
            // refused.
            if (ended) {
                throw NotHistory{"more follows the last line"};
            }
            const Json json = Json::parse(line);
            // The first line is taken as the heading whatever it holds; a count there is refused
            // for lacking "fchronHistory".
            if (lineNumber == 1) {
                readHeading(json, history);
            } else if (json.is_object() && json.contains("end")) {
                expectMembers(json, {"end"}, {"end"});
                // Catches whole lines that were lost or added: two uploads followed by {"end":1}
                // are refused.
                if (integerMember(json, "end") !=
                    static_cast<std::int64_t>(history.newestFirst.size())) {
                    throw NotHistory{"it counts other uploads than the file holds"};
                }
                ended = true;
            } else {
                history.newestFirst.push_back(recordOf(json));
            }
        }
        if (lineNumber == 0) {
            throw NotHistory{"the file is empty"};
        }
        if (!ended) {
            ++lineNumber;
            throw NotHistory{"no last line: the file is cut short"};
        }
    } catch (const NotHistory& notHistory) {
        // The uploads read so far are dropped with the local history.
        return {std::nullopt, "line " + std::to_string(lineNumber) + ": " + notHistory.why};
    } catch (const Json::exception& error) {
        // The parser's own words, without its "[json.exception.parse_error.101] ".
        const std::string what = error.what();
        // If the marker is not found, the library's message is kept whole.
        const std::size_t words = what.find("] ");
        return {std::nullopt, "line " + std::to_string(lineNumber) + ": not JSON (" +
                                  (words == std::string::npos ? what : what.substr(words + 2)) +
                                  ")"};
    }
    return {std::move(history), {}};
}

}  // namespace fchron
