#include "run/failure_report.h"

#include <vector>

#include "platform/host_examples.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

std::string_view actionText(FileAction action) {
    switch (action) {
        case FileAction::OpenForReading:
            return "cannot open";
        case FileAction::OpenForWriting:
        case FileAction::Write:
            return "cannot write";
        case FileAction::Read:
            return "cannot read";
        case FileAction::Close:
            return "cannot close";
        case FileAction::WhileReading:
            return "while reading";
        case FileAction::WhileWriting:
            return "while writing";
    }
    return "cannot use";
}

// A name as the resolver gave it; the working folder itself resolves to nothing.
std::string shownName(std::string_view name) {
    return visibleText(name.empty() ? "." : name);
}

// A part of a name, quoted where spaces at its ends would go unseen.
std::string shownPart(std::string_view part) {
    if (part.empty() || part.front() == ' ' || part.back() == ' ') {
        return quotedVisibleText(part);
    }
    return visibleText(part);
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            list += i + 1 == names.size() ? " and " : ", ";
        }
        list += '"' + visibleText(names[i]) + '"';
    }
    return list;
}

std::string describeMissing(const HostEntry& entry) {
    if (entry.missingPart.empty()) {
        return visibleText(entry.hostPath) + " is not a folder";
    }
    std::string text = visibleText(entry.hostPath) + " has no " + shownPart(entry.missingPart);
    if (entry.ambiguous) {
        text += "; " + quotedList(entry.nearMatches) + " tie for it";
    } else if (!entry.nearMatches.empty()) {
        text += "; nearly: " + quotedList(entry.nearMatches);
    }
    return text;
}

// What an entry is, where that is the cause: a file may be refused for being none.
std::string_view kindText(const HostEntry& entry) {
    if (entry.runsTerminal) {
        return ", the terminal fchron runs on";
    }
    switch (entry.kind) {
        case HostEntry::Kind::Fifo:
            return ", a FIFO";
        case HostEntry::Kind::CharacterDevice:
            return ", a device";
        case HostEntry::Kind::BlockDevice:
            return ", a disk";
        case HostEntry::Kind::Other:
            return entry.openingError == HostError::None ? ", neither a file nor a device" : "";
        default:
            return "";
    }
}

}  // namespace

std::string describeRefusal(const HostEntry& entry, std::string_view done) {
    std::string text = std::string(hostExamples().refusalWord) + ": " + visibleText(entry.hostPath);
    if (!entry.ownership.empty()) {
        text += " (" + entry.ownership + ")";
    }
    text += " cannot be " + std::string(done);
    if (!entry.runsAs.empty()) {
        text += " by " + entry.runsAs;
    }
    return text;
}

std::string describeHostEntry(const HostEntry& entry, std::string_view resolvedName) {
    switch (entry.kind) {
        case HostEntry::Kind::NoSuchDrive:
            return "there is no drive " + visibleText(resolvedName.substr(0, 2));
        case HostEntry::Kind::Missing:
            return describeMissing(entry);
        case HostEntry::Kind::Refused:
            return describeRefusal(entry, "read");
        default:
            return visibleText(entry.hostPath) + std::string(kindText(entry));
    }
}

namespace {

bool isWriting(FileAction action) {
    return action == FileAction::OpenForWriting || action == FileAction::Write ||
           action == FileAction::Close || action == FileAction::WhileWriting;
}

// A file being written that is not there yet: the bulletin is made under a name of its
// own and becomes the file only when it is complete, so a failure finds no file of that
// name. Where it was to go is what tells the sysop where the disk filled.
bool isFileBeingMade(const FailureCause& cause) {
    const bool writing = isWriting(cause.action) && cause.action != FileAction::OpenForWriting;
    return writing && cause.host && cause.host->kind == HostEntry::Kind::Missing &&
           cause.host->folderExists && !cause.host->ambiguous && !cause.host->missingPart.empty();
}

// What of the entry the host refused the run, if a refusal for want of permission
// explains the failure: the file it may not read or write, or the folder that takes no
// new file.
std::optional<std::string> refusalOf(const FailureCause& cause, const RunFailure& failure) {
    const int number = failure.number();
    const bool refused =
        number == failure::PathFileAccessError ||
        (number == failure::PermissionDenied && failure.hostError() != HostError::SharingConflict);
    if (!refused) {
        return std::nullopt;
    }
    const HostEntry& entry = *cause.host;
    const bool writing = isWriting(cause.action);
    switch (entry.kind) {
        case HostEntry::Kind::File:
            if (writing ? !entry.writable : !entry.readable) {
                return describeRefusal(entry, writing ? "written" : "read");
            }
            return std::nullopt;
        case HostEntry::Kind::Missing:
            if (writing && entry.folderExists && !entry.folderWritable) {
                return describeRefusal(entry, "written");
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::string placeOf(const FailureCause& cause, const RunFailure& failure) {
    if (const std::optional<std::string> refusal = refusalOf(cause, failure)) {
        return *refusal;
    }
    if (isFileBeingMade(cause)) {
        return visibleText(cause.host->newFilePath);
    }
    return describeHostEntry(*cause.host, cause.fileName);
}

}  // namespace

std::string describeFailure(const RunFailure& failure) {
    const std::optional<FailureCause>& cause = failure.cause();
    if (!cause) {
        return std::string(failure.message());
    }
    std::string text = std::string(actionText(cause->action)) + " " + shownName(cause->fileName);
    std::string place = cause->host ? placeOf(*cause, failure) : std::string();
    if (failure.hostError() == HostError::SharingConflict &&
        failure.number() == failure::PermissionDenied) {
        // Windows' sharing of open files, or a lock another process holds.
        place += std::string(place.empty() ? "" : ", ") + "in use by another program";
    }
    if (!place.empty()) {
        text += " (" + place + ")";
    }
    text += ": " + std::string(failure.message());
    if (!cause->note.empty()) {
        text += " (" + cause->note + ")";
    }
    return text;
}

std::string failureLine(const RunFailure& failure, std::optional<RunPhase> trappedBy,
                        std::string_view pointer) {
    std::string line = "fchron: ";
    if (trappedBy) {
        line += std::string(phaseMessage(*trappedBy)) + ": ";
    }
    line += describeFailure(failure);
    if (!pointer.empty()) {
        line += " (" + std::string(pointer) + ")";
    }
    return line + "\n";
}

}  // namespace fchron
