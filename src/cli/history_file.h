#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scan/upload_history.h"

namespace fchron {

// The history file of --history: JSON Lines, one JSON object a line, each line ended by
// LF. The first line names the format and its version and holds the log's latest call;
// one line a remembered upload follows, newest first; the last line counts them, so
// that a file cut short is never taken for a shorter history:
//
//   {"fchronHistory":1,"lastCall":{"caller":"Mike Jones","time":"19:42:10","date":"1994-11-30"}}
//   {"file":"QMODEM45.ZIP","caller":"Mike
//   Jones","time":"19:42:10","date":"1994-11-30","firstSeen":1764531730}
//   {"end":1}
//
// A caller, time, date or first listing that an upload does not have is left out. The
// texts are the log's bytes, each byte the character of its number (ISO 8859-1), so that
// any byte comes back as it was; dates are YYYY-MM-DD; firstSeen is in seconds since 1970.
inline constexpr int historyVersion = 1;

std::string historyText(const UploadHistory& history);

// The history a file's bytes hold, or why they are not one of this program's histories
// ("line 3: ...").
struct HistoryReading {
    std::optional<UploadHistory> history;
    std::string error;
};
HistoryReading parseHistory(std::string_view bytes);

}  // namespace fchron
