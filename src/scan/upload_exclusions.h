#pragma once

#include <string_view>
#include <vector>

#include "scan/upload_record.h"
#include "text/byte_string.h"

namespace fchron {

// Whether a file text answers a DOS wildcard pattern: "*" any run of bytes, "?" any one
// byte, every other byte itself without regard to ASCII letter case. The text's leading
// and trailing spaces do not count.
bool matchesWildcard(std::string_view pattern, std::string_view fileText);

// A caller's name as exclusions compare it: without its leading and trailing spaces, ASCII
// letters in lower case.
ByteString comparableName(std::string_view name);

// The uploads a sysop keeps out of what a run lists: those of the callers named
// (--exclude-caller, --exclude-callers-from) and those of the files a pattern answers
// (--exclude-file). An upload with no caller is kept out by its file only.
class UploadExclusions {
  public:
    void excludeCaller(std::string_view name);
    void excludeFile(std::string_view pattern);

    bool excludes(const UploadRecord& record) const;
    bool excludesCaller(std::string_view name) const;
    bool excludesFile(std::string_view fileText) const;
    bool empty() const { return callers_.empty() && filePatterns_.empty(); }

    const std::vector<ByteString>& callers() const { return callers_; }
    const std::vector<ByteString>& filePatterns() const { return filePatterns_; }

  private:
    std::vector<ByteString> callers_;  // comparable names
    std::vector<ByteString> filePatterns_;
};

// The names of an exclusion file, one a line: lines end in CR LF or LF; blank lines and
// lines beginning with ";" are skipped.
std::vector<ByteString> namesOfExclusionFile(std::string_view bytes);

}  // namespace fchron
