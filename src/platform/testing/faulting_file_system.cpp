/*
 * Stands between a caller and a wrapped file system and decides, request by request, whether to
 * refuse, shorten or pass it on. Openings, reads, writes, closes and raw mode first consult the
 * rule list; what is refused there is not carried out by the wrapped system. A successful opening
 * records the handle with its normalized name, position and length, and later requests on that
 * handle find their rules through this record. Reads and writes move the recorded position by what
 * was really transferred, which is what the unreadable offsets and the disk room are measured
 * against.
 */
#include "platform/testing/faulting_file_system.h"

#include <algorithm>

#include "platform/dos_name.h"

namespace fchron {

namespace {

// A name as rules compare it: capitals, "\" between its parts.
std::string ruleNameOf(const std::string& name) {
    std::string key;
    bool separatorDue = false;
    for (const char c : name) {
        if (c == '\\' || c == '/') {
            // A separator is only remembered here and written before the next ordinary character,
            // so leading and trailing ones vanish and runs shrink to one: "c:/data//a.txt" becomes
            // "C:\DATA\A.TXT".
            separatorDue = !key.empty();
            continue;
        }
        if (separatorDue) {
            key += '\\';
            separatorDue = false;
        }
        key += upperAscii(c);
    }
    return key;
}

}  // namespace

void FaultingFileSystem::failNext(Op op, HostError error, const std::string& name) {
    rules_.push_back(Rule{op, ruleNameOf(name), error, std::nullopt, true});
}

void FaultingFileSystem::failAlways(Op op, HostError error, const std::string& name) {
    rules_.push_back(Rule{op, ruleNameOf(name), error, std::nullopt, false});
}

void FaultingFileSystem::shortenNext(Op op, std::size_t count, const std::string& name) {
    // No error and a limit: reads and writes honour the limit, while an opening, a close or a raw
    // mode request would use the rule up and go through unchanged.
    rules_.push_back(Rule{op, ruleNameOf(name), HostError::None, count, true});
}

void FaultingFileSystem::failReadingFrom(const std::string& name, std::size_t offset,
                                         HostError error) {
    // One entry per name: a second call for the same file replaces its offset and error. The name
    // must match exactly here; an empty one does not stand for every file.
    unreadable_[ruleNameOf(name)] = Unreadable{offset, error};
}

void FaultingFileSystem::limitDisk(std::size_t bytes) {
    // One allowance shared by all files, counted from this call; a later call replaces what was
    // left.
    room_ = bytes;
}

void FaultingFileSystem::clearFailures() {
    // The records of open handles stay, so faults set afterwards still see their true positions.
    rules_.clear();
    unreadable_.clear();
    room_.reset();
}

// Takes the first rule that fits, so an earlier nameless rule wins over a later one naming the
// file. `name` must already be in the form ruleNameOf gives.
FaultingFileSystem::Outcome FaultingFileSystem::applyRules(Op op, const std::string& name) {
    for (auto rule = rules_.begin(); rule != rules_.end(); ++rule) {
        if (rule->op != op || (!rule->name.empty() && rule->name != name)) {
            continue;
        }
        // Copied before the erase, which destroys the rule and invalidates the iterator; the loop
        // must not go on after it.
        const Outcome outcome{rule->error, rule->limit};
        if (rule->once) {
            rules_.erase(rule);
        }
        return outcome;
    }
    return {};
}

std::string FaultingFileSystem::nameOf(FileHandle handle) const {
    const auto found = opened_.find(handle);
    // An unknown handle yields the empty name, which only nameless rules fit.
    return found == opened_.end() ? std::string() : found->second.name;
}

OpenResult FaultingFileSystem::opened(const std::string& resolvedName, std::size_t length,
                                      OpenResult result) {
    if (result.error == HostError::None) {
        opened_[result.handle] = Opened{ruleNameOf(resolvedName), 0, length};
    }
    return result;
}

OpenResult FaultingFileSystem::open(Op op, const std::string& resolvedName, std::size_t length,
                                    OpenResult (FileSystem::*opening)(const std::string&)) {
    // Checked before the wrapped call, so a refused creation makes no file.
    if (const Outcome outcome = applyRules(op, ruleNameOf(resolvedName));
        outcome.error != HostError::None) {
        return {outcome.error};
    }
    return opened(resolvedName, length, (wrapped_.*opening)(resolvedName));
}

OpenResult FaultingFileSystem::openForReading(const std::string& resolvedName) {
    return open(Op::OpenForReading, resolvedName, 0, &FileSystem::openForReading);
}

// Writing in place makes the file longer only past its length.
OpenResult FaultingFileSystem::openForWriting(const std::string& resolvedName) {
    // Measured before the opening, as the baseline from which roomFor counts growth.
    const std::size_t length = static_cast<std::size_t>(wrapped_.lookUp(resolvedName).size);
    return open(Op::OpenForWriting, resolvedName, length, &FileSystem::openForWriting);
}

OpenResult FaultingFileSystem::create(const std::string& resolvedName) {
    return open(Op::Create, resolvedName, 0, &FileSystem::create);
}

OpenResult FaultingFileSystem::openForReplacement(const std::string& resolvedName,
                                                  std::optional<FileHandle> replaced) {
    if (const Outcome outcome = applyRules(Op::OpenForReplacement, ruleNameOf(resolvedName));
        outcome.error != HostError::None) {
        return {outcome.error};
    }
    return opened(resolvedName, 0, wrapped_.openForReplacement(resolvedName, replaced));
}

OpenResult FaultingFileSystem::openDevice(HostDevice device, DeviceDirection direction) {
    // The empty name keeps named rules away from devices, and recorded below it also exempts the
    // handle from the disk room.
    if (const Outcome outcome = applyRules(Op::OpenDevice, {}); outcome.error != HostError::None) {
        return {outcome.error};
    }
    return opened({}, 0, wrapped_.openDevice(device, direction));
}

FaultingFileSystem::ReadAllowance FaultingFileSystem::readAllowance(FileHandle handle) {
    // The rule is used up even when the unreadable place below then decides the result.
    const Outcome outcome = applyRules(Op::Read, nameOf(handle));
    if (outcome.error != HostError::None) {
        return {outcome.error};
    }
    const auto open = opened_.find(handle);
    const auto unreadable =
        open == opened_.end() ? unreadable_.end() : unreadable_.find(open->second.name);
    if (unreadable == unreadable_.end() || wrapped_.isCharacterDevice(handle)) {
        return {HostError::None, outcome.limit};
    }
    const std::size_t position = open->second.position;
    if (position >= unreadable->second.offset) {
        return {unreadable->second.error};
    }
    // With offset 4 and position 3, one byte is left before the bad place, so a rule's limit of 3
    // still gives 1. The position is below the offset here, so the subtraction cannot wrap.
    const std::size_t before = unreadable->second.offset - position;
    return {HostError::None, std::min(before, outcome.limit.value_or(before))};
}

void FaultingFileSystem::advance(FileHandle handle, std::size_t count) {
    if (const auto open = opened_.find(handle); open != opened_.end()) {
        open->second.position += count;
    }
}

TransferResult FaultingFileSystem::read(FileHandle handle, char* buffer, std::size_t size) {
    const ReadAllowance allowed = readAllowance(handle);
    if (allowed.error != HostError::None) {
        return {allowed.error};
    }
    const std::size_t asked = std::min(size, allowed.limit.value_or(size));
    // A read shortened to nothing ends here, while a request for zero bytes is still passed on.
    if (asked == 0 && size != 0) {
        return {HostError::None, 0};
    }
    const TransferResult result = wrapped_.read(handle, buffer, asked);
    advance(handle, result.count);
    return result;
}

ReadView FaultingFileSystem::readView(FileHandle handle, std::span<char> buffer, std::size_t most) {
    const ReadAllowance allowed = readAllowance(handle);
    if (allowed.error != HostError::None) {
        return {allowed.error};
    }
    if (allowed.limit) {
        if (*allowed.limit == 0) {
            return {};
        }
        // Both bounds are cut, so the view stays within the limit whether the wrapped system goes
        // by the buffer or by `most`.
        buffer = buffer.first(std::min(buffer.size(), *allowed.limit));
        most = std::min(most, *allowed.limit);
    }
    const ReadView view = wrapped_.readView(handle, buffer, most);
    advance(handle, view.bytes.size());
    return view;
}

// How many of `size` bytes written at the handle's position fit in the room left.
std::size_t FaultingFileSystem::roomFor(FileHandle handle, std::size_t size) const {
    const auto open = opened_.find(handle);
    if (!room_ || open == opened_.end() || open->second.name.empty()) {
        return size;
    }
    // With length 10, position 8, size 6 and room 2, the end is 14 and the growth 4; two bytes do
    // not fit, so 4 are allowed. Overwriting within the length costs no room.
    const std::size_t end = open->second.position + size;
    const std::size_t growth = end > open->second.length ? end - open->second.length : 0;
    return growth > *room_ ? size - (growth - *room_) : size;
}

TransferResult FaultingFileSystem::write(FileHandle handle, const char* bytes, std::size_t size) {
    const Outcome outcome = applyRules(Op::Write, nameOf(handle));
    if (outcome.error != HostError::None) {
        return {outcome.error};
    }
    if (size == 0) {
        return wrapped_.write(handle, bytes, 0);  // the cut
    }
    const bool device = wrapped_.isCharacterDevice(handle);
    std::size_t asked = std::min(size, outcome.limit.value_or(size));
    if (!device) {
        asked = std::min(asked, roomFor(handle, size));
    }
    if (asked == 0) {
        return {HostError::None, 0};
    }
    const TransferResult result = wrapped_.write(handle, bytes, asked);
    // Accounts for the bytes really taken, not those asked for.
    if (const auto open = opened_.find(handle); open != opened_.end() && !device) {
        Opened& file = open->second;
        file.position += result.count;
        if (file.position > file.length) {
            // The room is charged before the length is raised, since the difference between the
            // two is the charge: position 12 over length 10 costs 2.
            if (room_) {
                *room_ -= std::min(*room_, file.position - file.length);
            }
            file.length = file.position;
        }
    }
    return result;
}

HostError FaultingFileSystem::close(FileHandle handle) {
    // The name has to be fetched before the record is erased, or rules naming the file would not
    // fit.
    const Outcome outcome = applyRules(Op::Close, nameOf(handle));
    opened_.erase(handle);
    if (outcome.error == HostError::None) {
        return wrapped_.close(handle);
    }
    // The handle is gone even when the close reports a failure; what it was to become
    // does not.
    wrapped_.discard(handle);
    return outcome.error;
}

void FaultingFileSystem::discard(FileHandle handle) {
    // No rule is consulted: a discard cannot be made to fail.
    opened_.erase(handle);
    wrapped_.discard(handle);
}

HostError FaultingFileSystem::setRawMode(FileHandle handle) {
    if (const Outcome outcome = applyRules(Op::SetRawMode, nameOf(handle));
        outcome.error != HostError::None) {
        return outcome.error;
    }
    return wrapped_.setRawMode(handle);
}

}  // namespace fchron
