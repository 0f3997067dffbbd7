#include "check/setup_hints.h"

#include <algorithm>

#include "bulletin/bulletin_preview.h"
#include "platform/dos_name.h"
#include "platform/folder_listing.h"
#include "platform/shell_word.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// How far below the working folder fchron.cfg is looked for, and how many folders are
// listed at most on the way, so that a hint never walks a whole disk.
constexpr int configSearchDepth = 3;
constexpr std::size_t mostFoldersListed = 1000;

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

std::string listOf(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            list += i + 1 == names.size() ? " and " : ", ";
        }
        list += visibleText(names[i]);
    }
    return list;
}

// The folders one level below each of `folders`, each a folder of its own and none
// hidden, in byte order; `listed` counts the folders listed.
std::vector<std::string> foldersBelow(const std::vector<std::string>& folders,
                                      std::size_t& listed) {
    std::vector<std::string> below;
    for (const std::string& folder : folders) {
        if (++listed > mostFoldersListed) {
            break;
        }
        for (const ListedEntry& entry : listFolder(folder)) {
            if (entry.isFolder && !entry.name.starts_with('.')) {
                below.push_back(hostPathIn(folder, entry.name));
            }
        }
    }
    std::sort(below.begin(), below.end());
    return below;
}

// A short name as DOSBox makes one for a long host name: up to six characters, "~",
// a number, and the extension ("TRIBBS~1", "UPLOAD~2.BBS").
struct ShortName {
    std::string base;
    std::string extension;
};

std::optional<ShortName> shortNameOf(std::string_view part) {
    const std::size_t tilde = part.find('~');
    const std::size_t dot = part.find('.');
    const std::size_t digitsEnd = dot == std::string_view::npos ? part.size() : dot;
    if (tilde == 0 || tilde == std::string_view::npos || tilde + 1 >= digitsEnd || dot < tilde) {
        return std::nullopt;
    }
    for (std::size_t at = tilde + 1; at < digitsEnd; ++at) {
        if (part[at] < '0' || part[at] > '9') {
            return std::nullopt;
        }
    }
    return ShortName{std::string(part.substr(0, tilde)),
                     dot == std::string_view::npos ? "" : std::string(part.substr(dot + 1))};
}

// Whether DOSBox would show this host name by a short name that begins with the
// short name's base and has its extension: a long name, its spaces dropped, in capitals.
bool mayBeShownAs(const ShortName& shown, std::string_view hostName) {
    std::string name;
    for (const char c : hostName) {
        if (c != ' ') {
            name += upperAscii(c);
        }
    }
    const std::optional<std::string> form = dosFormOf(hostName);
    if (form && *form == name) {
        return false;  // a DOS name already: DOSBox shows it as it is
    }
    // The extension is what follows the last dot; the dots before it are dropped.
    const std::size_t dot = name.find_last_of('.');
    std::string base = name.substr(0, dot);
    std::erase(base, '.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1, 3);
    return base.starts_with(shown.base) && extension == shown.extension;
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

bool SetupHints::holdsConfig(const std::string& folder) const {
    return drives_->lookUpOnDrive('C', folder, "C:\\FCHRON.CFG").kind == HostEntry::Kind::File;
}

std::optional<ConfigNearby> SetupHints::forConfigNearby() {
    if (!drives_ || drives_->foldersAbove.empty() || !drives_->lookUpOnDrive) {
        return std::nullopt;
    }
    // The slips in the order they are made: -C forgotten or pointed too high (a level
    // below), or pointed one folder too low (the one above). Folders beside it are
    // other boards as often as not.
    const std::vector<std::string>& above = drives_->foldersAbove;
    std::vector<std::vector<std::string>> groups;
    std::size_t listed = 0;
    std::vector<std::string> level{above.front()};
    for (int depth = 1; depth <= configSearchDepth; ++depth) {
        level = foldersBelow(level, listed);
        groups.push_back(level);
    }
    if (above.size() > 1) {
        groups.push_back({above[1]});
    }
    for (const std::vector<std::string>& group : groups) {
        std::vector<std::string> holding;
        std::copy_if(group.begin(), group.end(), std::back_inserter(holding),
                     [this](const std::string& folder) { return holdsConfig(folder); });
        if (!holding.empty()) {
            const std::string tryFolder = "try -C " + shellWord(holding.front());
            return ConfigNearby{"hint: no fchron.cfg here, but " + listOf(holding) +
                                    (holding.size() == 1 ? " holds one: " : " hold one: ") +
                                    tryFolder,
                                tryFolder};
        }
    }
    return std::nullopt;
}

std::optional<std::string> SetupHints::forShortName(const HostEntry& missing) {
    const std::optional<ShortName> shown = shortNameOf(missing.missingPart);
    if (missing.kind != HostEntry::Kind::Missing || !shown) {
        return std::nullopt;
    }
    std::vector<std::string> fitting;
    for (const ListedEntry& entry : listFolder(missing.hostPath)) {
        if (mayBeShownAs(*shown, entry.name)) {
            fitting.push_back(entry.name);
        }
    }
    const std::string part = visibleText(missing.missingPart);
    const std::string said =
        "hint: " + part + " is a short name, as DOSBox shows a long host name to DOS programs";
    if (fitting.empty()) {
        return said + ", and no name in " + visibleText(missing.hostPath) +
               " fits it: write the host's own name in its place";
    }
    if (fitting.size() > 1) {
        std::sort(fitting.begin(), fitting.end());
        std::vector<std::string> quoted;
        for (const std::string& name : fitting) {
            quoted.push_back(quotedVisibleText(name));
        }
        return said + "; " + listOf(quoted) + " fit it: write the host's own name in its place";
    }
    const std::string& name = fitting.front();
    if (!dosFormOf(name)) {
        return said + "; here it is most likely " + quotedVisibleText(name) +
               ", which no DOS name can stand for: give it a name of eight plus three "
               "characters";
    }
    return said + "; here it is most likely " + quotedVisibleText(name) + ": write " +
           quotedVisibleText(name) + " in its place";
}

std::optional<std::string> SetupHints::forConfigText(std::string_view firstLine) {
    const bool little = firstLine.starts_with("\xFF\xFE");
    if (!little && !firstLine.starts_with("\xFE\xFF")) {
        return std::nullopt;
    }
    return std::string("hint: fchron.cfg is UTF-16 text (it begins with ") +
           (little ? "FF FE" : "FE FF") +
           ", as Notepad saves \"Unicode\"), which a run reads byte by byte: save it as "
           "ANSI or UTF-8";
}

}  // namespace fchron
