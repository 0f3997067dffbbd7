#include "platform/testing/fake_file_system.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

#include "platform/dos_name.h"
#include "platform/drive_search.h"

namespace fchron {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string upperKey(std::string key) {
    for (char& c : key) {
        c = upperAscii(c);
    }
    return key;
}

}  // namespace

// The store's keys are its host paths: "C:" the root, "\\" between the parts.
struct FakeFileSystem::Folders {
    using Path = std::string;
    static constexpr char separator = '\\';

    const FakeFileSystem& files;

    std::optional<Path> driveFolder(char drive) const {
        return upperAscii(drive) == 'C' ? std::optional<Path>("C:") : std::nullopt;
    }
    bool has(const Path& key) const {
        return files.files_.contains(key) || files.directories_.contains(key);
    }
    std::optional<Path> exactEntry(const Path& folder, const std::string& component) const {
        return has(join(folder, component)) ? std::optional<Path>(component) : std::nullopt;
    }
    HostError listFolder(const Path& folder, const FolderVisit<Path>& visit) const {
        const auto visitChild = [&](const std::string& key) {
            if (key != folder && parentOf(key) == folder) {
                const std::string name = key.substr(folder.size() + 1);
                visit(name, name);
            }
        };
        for (const std::string& key : files.directories_) {
            visitChild(key);
        }
        for (const auto& [key, node] : files.files_) {
            visitChild(key);
        }
        return HostError::None;
    }
    // A relative name starts at the current directory of drive C.
    Path join(const Path& folder, const Path& name) const {
        if (folder == ".") {
            return name == ".." ? parentOf(*workingFolder()) : join(*workingFolder(), name);
        }
        return folder + separator + name;
    }
    Path hostNameOf(const std::string& component) const { return component; }
    FolderCheck checkFolder(const Path& path) const {
        return files.directories_.contains(path) ? FolderCheck::Folder : FolderCheck::NoFolder;
    }

    std::optional<Path> workingFolder() const {
        return files.currentDirectory_.empty() ? "C:" : "C:\\" + files.currentDirectory_;
    }
    std::string bytesOf(const Path& path) const { return path; }
    bool mayMakeEntryIn(const Path& folder) const {
        return !files.closedToNewFiles_.contains(folder);
    }
    HostError forecastNewFile(const Path&) const { return HostError::None; }
    // Who owns what, and who the run is, the store cannot tell.
    std::string runsAs() const { return {}; }
    std::string ownershipAt(const Path&) const { return {}; }
    void describe(const Path& path, HostEntry& entry) const {
        const auto found = files.files_.find(path);
        if (found == files.files_.end()) {
            entry.kind = HostEntry::Kind::Folder;
            entry.writable = mayMakeEntryIn(path);
        } else {
            const Node& node = found->second;
            entry.kind =
                node.characterDevice ? HostEntry::Kind::CharacterDevice : HostEntry::Kind::File;
            entry.size = node.bytes.size();
            entry.writable = !node.readOnly;
            const FileIdentity identity = *files.identityAt(path);
            entry.device = identity.device;
            entry.inode = identity.inode;
        }
        entry.readable = true;
        entry.folderWritable = mayMakeEntryIn(parentOf(path));
    }
};

FakeFileSystem::Folders FakeFileSystem::folders() const {
    return {*this};
}

FakeFileSystem::FakeFileSystem() {
    directories_.insert("C:");
    setCurrentDirectory("DATA");
}

std::string FakeFileSystem::keyOf(const std::string& name) {
    std::string key;
    bool separatorDue = false;
    for (const char c : name) {
        if (isSeparator(c)) {
            separatorDue = !key.empty();
            continue;
        }
        if (separatorDue) {
            key += '\\';
            separatorDue = false;
        }
        key += c;
    }
    return key;
}

std::string FakeFileSystem::parentOf(const std::string& key) {
    const std::size_t last = key.rfind('\\');
    return last == std::string::npos ? std::string() : key.substr(0, last);
}

void FakeFileSystem::setCurrentDirectory(const std::string& directory) {
    currentDirectory_ = directory;
    if (!directory.empty()) {
        addDirectory("C:\\" + directory);
    }
}

void FakeFileSystem::addDirectory(const std::string& name) {
    for (std::string key = keyOf(name); !key.empty(); key = parentOf(key)) {
        directories_.insert(key);
    }
}

void FakeFileSystem::addFile(const std::string& name, std::string bytes) {
    const std::string key = keyOf(name);
    addDirectory(parentOf(key));
    files_[key] = Node{std::move(bytes)};
    stamp(files_[key]);
}

void FakeFileSystem::stamp(Node& node) {
    node.serial = ++nextSerial_;
}

void FakeFileSystem::setReadOnly(const std::string& name, bool readOnly) {
    if (const std::optional<std::string> key = fileKeyOf(name)) {
        files_[*key].readOnly = readOnly;
    }
}

void FakeFileSystem::moveFile(const std::string& from, const std::string& to) {
    auto node = files_.extract(keyOf(from));
    if (node.empty()) {
        return;
    }
    node.key() = keyOf(to);
    addDirectory(parentOf(node.key()));
    files_.erase(node.key());
    files_.insert(std::move(node));
}

void FakeFileSystem::refuseNewFiles(const std::string& directory) {
    closedToNewFiles_.insert(keyOf(directory));
}

void FakeFileSystem::addCharacterDevice(const std::string& name, std::string input) {
    const std::string key = keyOf(name);
    addDirectory(parentOf(key));
    Node& node = files_[key];
    node = Node{};
    stamp(node);
    node.input = std::move(input);
    node.characterDevice = true;
}

void FakeFileSystem::addDevice(HostDevice device, std::string input) {
    Node& node = devices_[device];
    node = Node{};
    stamp(node);
    node.input = std::move(input);
    node.characterDevice = true;
}

void FakeFileSystem::failNext(Op op, HostError error, const std::string& name) {
    rules_.push_back(Rule{op, upperKey(keyOf(name)), error, std::nullopt, true});
}

void FakeFileSystem::failAlways(Op op, HostError error, const std::string& name) {
    rules_.push_back(Rule{op, upperKey(keyOf(name)), error, std::nullopt, false});
}

void FakeFileSystem::shortenNext(Op op, std::size_t count, const std::string& name) {
    rules_.push_back(Rule{op, upperKey(keyOf(name)), HostError::None, count, true});
}

void FakeFileSystem::failReadingFrom(const std::string& name, std::size_t offset, HostError error) {
    if (const std::optional<std::string> key = fileKeyOf(name)) {
        files_[*key].unreadableFrom = offset;
        files_[*key].unreadableError = error;
    }
}

void FakeFileSystem::limitDisk(std::size_t bytes) {
    diskLimit_ = bytes;
}

void FakeFileSystem::clearFailures() {
    rules_.clear();
    diskLimit_.reset();
}

std::optional<std::string> FakeFileSystem::fileKeyOf(const std::string& name) const {
    const Found found = find(name);
    if (found.error != HostError::None || !files_.contains(found.key)) {
        return std::nullopt;
    }
    return found.key;
}

bool FakeFileSystem::exists(const std::string& name) const {
    return fileKeyOf(name).has_value();
}

std::string FakeFileSystem::contents(const std::string& name) const {
    const std::optional<std::string> key = fileKeyOf(name);
    return key ? files_.at(*key).bytes : std::string();
}

std::string FakeFileSystem::deviceOutput(HostDevice device) const {
    const auto found = devices_.find(device);
    return found == devices_.end() ? std::string() : found->second.bytes;
}

std::vector<std::string> FakeFileSystem::entries(const std::string& directory) const {
    std::vector<std::string> names;
    folders().listFolder(keyOf(directory), [&](std::string name, const std::string&) {
        names.push_back(std::move(name));
    });
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t FakeFileSystem::requestCount(Op op) const {
    const auto found = requestCounts_.find(op);
    return found == requestCounts_.end() ? 0 : found->second;
}

void FakeFileSystem::resetCounts() {
    requestCounts_.clear();
    readSizes_.clear();
    writeSizes_.clear();
}

FakeFileSystem::Outcome FakeFileSystem::applyRules(Op op, const std::string& name) {
    ++requestCounts_[op];
    for (auto rule = rules_.begin(); rule != rules_.end(); ++rule) {
        if (rule->op != op || (!rule->name.empty() && rule->name != upperKey(name))) {
            continue;
        }
        const Outcome outcome{rule->error, rule->limit};
        if (rule->once) {
            rules_.erase(rule);
        }
        return outcome;
    }
    return {};
}

std::optional<std::string> FakeFileSystem::currentDirectory(char drive) {
    if (drive != 'C') {
        return std::nullopt;
    }
    return currentDirectory_;
}

HostEntry FakeFileSystem::lookUp(const std::string& resolvedName) {
    return lookUpOnHost(folders(), resolvedName);
}

// A directory is found but is no file to open.
FakeFileSystem::Found FakeFileSystem::find(const std::string& resolvedName) const {
    const auto found = searchDrive(folders(), resolvedName);
    if (found.error == HostError::None && directories_.contains(found.path)) {
        return {HostError::AccessDenied, found.path};
    }
    return {found.error, found.path};
}

FileHandle FakeFileSystem::newHandle(Node& node, std::string name, bool readable, bool writable) {
    const FileHandle handle = nextHandle_++;
    handles_[handle] = Handle{&node, std::move(name), readable, writable, 0};
    return handle;
}

OpenResult FakeFileSystem::openFile(Op op, const std::string& resolvedName, bool writable) {
    if (const Outcome outcome = applyRules(op, keyOf(resolvedName));
        outcome.error != HostError::None) {
        return {outcome.error};
    }
    const Found found = find(resolvedName);
    if (found.error != HostError::None) {
        return {found.error};
    }
    Node& node = files_.at(found.key);
    if (writable && node.readOnly) {
        return {HostError::AccessDenied};
    }
    return {HostError::None, newHandle(node, found.key, !writable, writable)};
}

OpenResult FakeFileSystem::openForReading(const std::string& resolvedName) {
    return openFile(Op::OpenForReading, resolvedName, false);
}

OpenResult FakeFileSystem::openForWriting(const std::string& resolvedName) {
    return openFile(Op::OpenForWriting, resolvedName, true);
}

OpenResult FakeFileSystem::create(const std::string& resolvedName) {
    if (const Outcome outcome = applyRules(Op::Create, keyOf(resolvedName));
        outcome.error != HostError::None) {
        return {outcome.error};
    }
    const Found found = find(resolvedName);
    if (found.error != HostError::None && found.error != HostError::NotFound) {
        return {found.error};
    }
    const std::string& key = found.key;
    if (!files_.contains(key) && closedToNewFiles_.contains(parentOf(key))) {
        return {HostError::AccessDenied};
    }
    Node& node = files_[key];
    if (node.serial == 0) {
        stamp(node);
    }
    if (node.readOnly) {
        return {HostError::AccessDenied};
    }
    if (!node.characterDevice) {
        node.bytes.clear();
    }
    return {HostError::None, newHandle(node, key, false, true)};
}

OpenResult FakeFileSystem::openForReplacement(const std::string& resolvedName,
                                              std::optional<FileHandle> replaced) {
    const Outcome outcome = applyRules(Op::OpenForReplacement, keyOf(resolvedName));
    if (outcome.error != HostError::None) {
        return {outcome.error};
    }
    const Found found = find(resolvedName);
    if (found.error != HostError::None && found.error != HostError::NotFound) {
        return {found.error};
    }
    const std::string& key = found.key;
    if (closedToNewFiles_.contains(parentOf(key))) {
        return {HostError::AccessDenied};
    }
    const std::optional<FileIdentity> expected =
        replaced ? identityOf(*replaced) : std::optional<FileIdentity>();
    if (expected != identityAt(key)) {
        return {HostError::SharingConflict};  // the name leads elsewhere by now
    }
    const FileHandle handle = nextHandle_;
    Node& node = pending_[handle];
    stamp(node);
    if (const auto old = files_.find(key); old != files_.end()) {
        node.readOnly = old->second.readOnly;  // the permissions of the file it replaces
    }
    newHandle(node, key, false, true);
    handles_[handle].replacing = true;
    return {HostError::None, handle};
}

OpenResult FakeFileSystem::openDevice(HostDevice device, DeviceDirection direction) {
    if (const Outcome outcome = applyRules(Op::OpenDevice, {}); outcome.error != HostError::None) {
        return {outcome.error};
    }
    const auto found = devices_.find(device);
    if (found == devices_.end()) {
        return {HostError::UnknownUnit};
    }
    const bool input = direction == DeviceDirection::Input;
    return {HostError::None, newHandle(found->second, {}, input, !input)};
}

FakeFileSystem::Handle* FakeFileSystem::findHandle(FileHandle handle) {
    const auto found = handles_.find(handle);
    return found == handles_.end() ? nullptr : &found->second;
}

TransferResult FakeFileSystem::request(FileHandle handle, char* buffer, std::size_t size) {
    readSizes_.push_back(size);
    Handle* open = findHandle(handle);
    const Outcome outcome = applyRules(Op::Read, open ? open->name : std::string());
    if (outcome.error != HostError::None) {
        return {outcome.error};
    }
    if (!open || !open->readable) {
        return {HostError::AccessDenied};
    }
    Node& node = *open->node;
    const std::string& source = node.characterDevice ? node.input : node.bytes;
    std::size_t& position = node.characterDevice ? node.inputPosition : open->position;
    if (position >= node.unreadableFrom) {
        return {node.unreadableError};
    }
    std::size_t count = std::min(size, source.size() - std::min(position, source.size()));
    count = std::min({count, outcome.limit.value_or(count), node.unreadableFrom - position});
    if (count == 0) {
        return {HostError::None, 0};
    }
    std::copy_n(source.data() + position, count, buffer);
    position += count;
    return {HostError::None, count};
}

bool FakeFileSystem::readsAhead(const Handle* open) const {
    return pieceSize_ != 0 && open && !open->node->characterDevice;
}

// The next piece, with one request, once the last is handed out; a piece of no bytes
// at the end of the data.
TransferResult FakeFileSystem::nextPiece(FileHandle handle, Handle& open) {
    if (open.pieceNext < open.piece.size()) {
        return {HostError::None, open.piece.size() - open.pieceNext};
    }
    std::vector<char> piece(pieceSize_);
    const TransferResult read = request(handle, piece.data(), piece.size());
    if (read.error != HostError::None || read.count == 0) {
        return read;
    }
    piece.resize(read.count);
    open.piece = std::move(piece);
    open.pieceNext = 0;
    return read;
}

TransferResult FakeFileSystem::read(FileHandle handle, char* buffer, std::size_t size) {
    Handle* open = findHandle(handle);
    if (!readsAhead(open)) {
        return request(handle, buffer, size);
    }
    open->handedOut = std::vector<char>();
    if (const TransferResult piece = nextPiece(handle, *open);
        piece.error != HostError::None || piece.count == 0) {
        return piece;
    }
    const std::size_t count = std::min(size, open->piece.size() - open->pieceNext);
    std::copy_n(open->piece.begin() + static_cast<std::ptrdiff_t>(open->pieceNext), count, buffer);
    open->pieceNext += count;
    return {HostError::None, count};
}

ReadView FakeFileSystem::readView(FileHandle handle, std::span<char> buffer, std::size_t most) {
    Handle* open = findHandle(handle);
    if (!readsAhead(open)) {
        return FileSystem::readView(handle, buffer, most);
    }
    // What was handed out last goes, so that a view kept past the next request is caught.
    open->handedOut = std::vector<char>();
    if (const TransferResult piece = nextPiece(handle, *open);
        piece.error != HostError::None || piece.count == 0) {
        return {piece.error};
    }
    const auto next = open->piece.begin() + static_cast<std::ptrdiff_t>(open->pieceNext);
    const std::size_t count = std::min(most, open->piece.size() - open->pieceNext);
    open->handedOut = std::vector<char>(next, next + static_cast<std::ptrdiff_t>(count));
    open->pieceNext += count;
    return {HostError::None, {open->handedOut.data(), count}};
}

std::size_t FakeFileSystem::diskBytes() const {
    const auto addFile = [](std::size_t sum, const auto& file) {
        return file.second.characterDevice ? sum : sum + file.second.bytes.size();
    };
    // The new file of a replacement takes room on the disk beside the old one.
    const std::size_t files =
        std::accumulate(files_.begin(), files_.end(), std::size_t{0}, addFile);
    return std::accumulate(pending_.begin(), pending_.end(), files, addFile);
}

// How many of `size` bytes written at the handle's position fit under the disk limit.
std::size_t FakeFileSystem::roomOnDisk(const Handle& handle, std::size_t size) const {
    if (!diskLimit_ || handle.node->characterDevice) {
        return size;
    }
    const std::size_t end = handle.node->bytes.size();
    const std::size_t growth = handle.position + size > end ? handle.position + size - end : 0;
    const std::size_t free = *diskLimit_ - std::min(*diskLimit_, diskBytes());
    return growth > free ? size - (growth - free) : size;
}

TransferResult FakeFileSystem::write(FileHandle handle, const char* bytes, std::size_t size) {
    writeSizes_.push_back(size);
    Handle* open = findHandle(handle);
    const Outcome outcome = applyRules(Op::Write, open ? open->name : std::string());
    if (outcome.error != HostError::None) {
        return {outcome.error};
    }
    if (!open || !open->writable) {
        return {HostError::AccessDenied};
    }
    Node& node = *open->node;
    if (node.characterDevice) {
        const std::size_t count = std::min(size, outcome.limit.value_or(size));
        node.bytes.append(bytes, count);
        return {HostError::None, count};
    }
    if (size == 0) {
        node.bytes.resize(open->position);  // the cut
        return {HostError::None, 0};
    }
    const std::size_t count =
        std::min({size, outcome.limit.value_or(size), roomOnDisk(*open, size)});
    if (node.bytes.size() < open->position + count) {
        node.bytes.resize(open->position + count);
    }
    std::copy_n(bytes, count, node.bytes.begin() + static_cast<std::ptrdiff_t>(open->position));
    open->position += count;
    return {HostError::None, count};
}

HostError FakeFileSystem::close(FileHandle handle) {
    Handle* open = findHandle(handle);
    const Outcome outcome = applyRules(Op::Close, open ? open->name : std::string());
    if (!open) {
        return HostError::Other;
    }
    const Handle closed = *open;
    // The handle is gone even when the close reports a failure.
    handles_.erase(handle);
    if (closed.replacing) {
        // Only a replacement closed without a failure becomes the file, and only while
        // the name leads to a disk file or to nothing.
        const auto standing = files_.find(closed.name);
        const bool pointedElsewhere = standing != files_.end() && standing->second.characterDevice;
        const HostError error = outcome.error == HostError::None && pointedElsewhere
                                    ? HostError::SharingConflict
                                    : outcome.error;
        if (error == HostError::None) {
            files_[closed.name] = std::move(pending_[handle]);
        }
        pending_.erase(handle);
        return error;
    }
    return outcome.error;
}

void FakeFileSystem::discard(FileHandle handle) {
    handles_.erase(handle);
    pending_.erase(handle);
}

bool FakeFileSystem::isCharacterDevice(FileHandle handle) {
    const Handle* open = findHandle(handle);
    return open && open->node->characterDevice;
}

bool FakeFileSystem::isRegularFile(FileHandle handle) {
    const Handle* open = findHandle(handle);
    return open && !open->node->characterDevice;
}

// A file is its node.
std::optional<FileIdentity> FakeFileSystem::identityOf(FileHandle handle) {
    const Handle* open = findHandle(handle);
    if (!open) {
        return std::nullopt;
    }
    return FileIdentity{open->node->serial, reinterpret_cast<std::uintptr_t>(open->node)};
}

std::optional<FileIdentity> FakeFileSystem::identityAt(const std::string& key) const {
    const auto found = files_.find(key);
    if (found == files_.end()) {
        return std::nullopt;
    }
    return FileIdentity{found->second.serial, reinterpret_cast<std::uintptr_t>(&found->second)};
}

HostError FakeFileSystem::setRawMode(FileHandle handle) {
    const Handle* open = findHandle(handle);
    return applyRules(Op::SetRawMode, open ? open->name : std::string()).error;
}

}  // namespace fchron
