#include "check/setup_hints.h"

#include "cli/bulletin_preview.h"
#include "platform/shell_word.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool found(const HostEntry& entry) {
    return entry.kind != HostEntry::Kind::Missing && entry.kind != HostEntry::Kind::NoSuchDrive;
}

bool hasDrive(const ByteString& resolvedName) {
    return resolvedName.size() >= 3 && resolvedName[1] == ':' && resolvedName[2] == '\\';
}

// The name up to and including the first part the host has no entry for ("C:\TRIBBS"
// when / has no TRIBBS), or nullopt when every part is there.
std::optional<ByteString> firstMissingPart(const ByteString& resolvedName, FileSystem& files) {
    for (std::size_t end = 3; end < resolvedName.size();) {
        std::size_t next = resolvedName.find('\\', end);
        next = next == ByteString::npos ? resolvedName.size() : next;
        const ByteString prefix = resolvedName.substr(0, next);
        if (!found(files.lookUp(prefix))) {
            return prefix;
        }
        end = next + 1;
    }
    return std::nullopt;
}

bool holdsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (static_cast<unsigned char>(text[at]) >= 0x80 &&
            printableUtf8Length(text.substr(at)) > 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> SetupHints::forMissingName(const ByteString& resolvedName) {
    std::optional<std::string> hint = driveHint(resolvedName);
    if (!hint || !given_.insert(*hint).second) {
        return std::nullopt;
    }
    return hint;
}

std::optional<std::string> SetupHints::driveHint(const ByteString& resolvedName) {
    // A name without a drive starts at the working folder, as the sysop sees it.
    if (!drives_ || !hasDrive(resolvedName)) {
        return std::nullopt;
    }
    const char letter = resolvedName[0];
    if (drives_->givenDrives.find(letter) != std::string::npos) {
        return std::nullopt;
    }
    const std::optional<ByteString> held = firstMissingPart(resolvedName, files_);
    if (!held) {
        return std::nullopt;
    }
    const std::string drive = std::string(1, letter) + ":";
    const HostEntry root = files_.lookUp(drive + "\\");
    const std::string meaning = found(root) ? drive + " is " + visibleText(root.hostPath) + " here"
                                            : drive + " is no drive here";
    const std::string part = visibleText(held->substr(3));
    for (const std::string& folder : drives_->foldersAbove) {
        if (found(root) && folder == root.hostPath) {
            continue;  // where the name was looked for already
        }
        if (found(drives_->lookUpOnDrive(letter, folder, *held))) {
            return "hint: " + meaning + "; " + visibleText(folder) + " holds " + part +
                   ": try --drive " + std::string(1, letter) + "=" + visibleText(shellWord(folder));
        }
    }
    return "hint: " + meaning + ", and no folder from here up holds " + part + "; --drive " +
           std::string(1, letter) + "=DIR makes " + drive + " the folder DIR";
}

std::optional<std::string> SetupHints::forBbsName(std::string_view bbsName) {
    const bool marked = bbsName.starts_with(byteOrderMark);
    const bool utf8 = holdsUtf8(marked ? bbsName.substr(byteOrderMark.size()) : bbsName);
    if (!marked && !utf8) {
        return std::nullopt;
    }
    std::string what = marked ? "begins with a UTF-8 byte-order mark (EF BB BF)" : "";
    if (utf8) {
        what += std::string(marked ? " and " : "") + "holds UTF-8 characters";
    }
    return "hint: line 1 " + what + ", which callers' code page 437 terminals show as \"" +
           renderBulletinPreview(bbsName, false) + "\"";
}

}  // namespace fchron
