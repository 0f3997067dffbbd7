/*
 * Decides whether an upload is kept out, by its caller's name or by a wildcard on its file text.
 * Caller names are brought to one comparable form both when stored and when asked about, so plain
 * equality is enough. File patterns are stored as given, and letter case is evened out byte by
 * byte during the match. Exclusion files are split into raw names, which are not put in comparable
 * form here.
 */
#include "scan/upload_exclusions.h"

#include <algorithm>

namespace fchron {

namespace {

constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view withoutOuterSpaces(std::string_view text) {
    // Only the space byte is trimmed; tabs stay. Once a first other byte is found, the search for
    // the last one cannot fail.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The classic walk: on a mismatch after a "*", the star takes one byte more and the
// match goes on from there; no backtracking beyond the latest star is ever needed.
bool matchesWildcard(std::string_view pattern, std::string_view fileText) {
    const std::string_view text = withoutOuterSpaces(fileText);
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t starText = 0;
    while (t < text.size()) {
        // The star is tested before the literal comparison, so a "*" in the text cannot use it up
        // as an ordinary byte. It starts by taking nothing.
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starText = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(text[t]))) {
            ++p;
            ++t;
        } else if (starAt != std::string_view::npos) {
            // For "A*B*C" against "AXXBYYBZZC" the first star grows over "XX" until B fits, then
            // the second grows over "YYBZZ" until C fits. starText rises on each retry, so the
            // loop ends.
            p = starAt + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up; stars left over can match nothing, so "*" answers an empty text, while
    // a "?" left over fails.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

ByteString comparableName(std::string_view name) {
    ByteString comparable(withoutOuterSpaces(name));
    std::transform(comparable.begin(), comparable.end(), comparable.begin(), lowerAscii);
    return comparable;
}

void UploadExclusions::excludeCaller(std::string_view name) {
    callers_.push_back(comparableName(name));
}

void UploadExclusions::excludeFile(std::string_view pattern) {
    filePatterns_.emplace_back(pattern);
}

bool UploadExclusions::excludesCaller(std::string_view name) const {
    // Skips building a comparable copy of the name when no caller is excluded.
    if (callers_.empty()) {
        return false;
    }
    const ByteString comparable = comparableName(name);
    return std::find(callers_.begin(), callers_.end(), comparable) != callers_.end();
}

bool UploadExclusions::excludesFile(std::string_view fileText) const {
    return std::any_of(filePatterns_.begin(), filePatterns_.end(), [&](const ByteString& pattern) {
        return matchesWildcard(pattern, fileText);
    });
}

bool UploadExclusions::excludes(const UploadRecord& record) const {
    return (record.caller && excludesCaller(*record.caller)) || excludesFile(record.file);
}

std::vector<ByteString> namesOfExclusionFile(std::string_view bytes) {
    std::vector<ByteString> names;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        // Without a final LF, end is npos and substr takes all that is left, so the last name is
        // not lost.
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // The trimmed view only tests for blankness. The name is added with its outer spaces, and
        // a ";" after a space does not make a comment.
        if (!withoutOuterSpaces(line).empty() && !line.starts_with(';')) {
            names.emplace_back(line);
        }
    }
    return names;
}

}  // namespace fchron
