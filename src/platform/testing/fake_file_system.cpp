/*
 * Keeps files, directories and devices in memory behind the file system interface, so that a test
 * can set them up, run code on them and look at the result. Names given to the open calls go
 * through searchDrive over the Folders adapter, which shows the store as a tree of host folders;
 * the set-up calls mostly turn a name straight into a key with keyOf. An open handle points at the
 * node of its file or device, so handles on one file share its bytes. A replacement is written to
 * a node of its own in pending_ and takes the file's place only at close. Requests and transfer
 * sizes are recorded along the way.
 */
#include "platform/testing/fake_file_system.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/dos_name.h"
#include "platform/drive_search.h"

namespace fchron {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

// The store's keys are its host paths: "C:" the root, "\\" between the parts.
struct FakeFileSystem::Folders {
    using Path = std::string;
    static constexpr char separator = '\\';

    // Borrowed from the store, so a Folders must not outlive it.
    const FakeFileSystem& files;

    // Either case of the letter is taken; for a drive other than C there is no folder.
    std::optional<Path> driveFolder(char drive) const {
        return upperAscii(drive) == 'C' ? std::optional<Path>("C:") : std::nullopt;
    }
    bool has(const Path& key) const {
        return files.files_.contains(key) || files.directories_.contains(key);
    }
    std::optional<Path> exactEntry(const Path& folder, const std::string& component) const {
        return has(join(folder, component)) ? std::optional<Path>(component) : std::nullopt;
    }
    // Goes through the keys of the whole store and picks the direct children: for the folder
    // "C:\\DATA" the key "C:\\DATA\\A.TXT" gives "A.TXT", and "C:\\DATA\\SUB\\B.TXT" is passed
    // over. Directories come before files. An unknown folder is no error, it just has no children.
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
        // With "DATA" as the current directory, "." and "A.TXT" give "C:\\DATA\\A.TXT", and "."
        // and ".." give "C:". Keys never hold "." themselves, so it has to be replaced here.
        if (folder == ".") {
            return name == ".." ? parentOf(*workingFolder()) : join(*workingFolder(), name);
        }
        return folder + separator + name;
    }
    Path hostNameOf(const std::string& component) const { return component; }
    FolderCheck checkFolder(const Path& path) const {
        return files.directories_.contains(path) ? FolderCheck::Folder : FolderCheck::NoFolder;
    }

    // Holds a value in both cases, which join relies on when it dereferences the result. The root
    // is "C:" without a separator because join adds one.
    std::optional<Path> workingFolder() const {
        return files.currentDirectory_.empty() ? "C:" : "C:\\" + files.currentDirectory_;
    }
    std::string bytesOf(const Path& path) const { return path; }
    // Asks about this folder alone: closing "C:\\DATA" leaves "C:\\DATA\\SUB" open to new files.
    bool mayMakeEntryIn(const Path& folder) const {
        return !files.closedToNewFiles_.contains(folder);
    }
    HostError forecastNewFile(const Path&) const { return HostError::None; }
    // Who owns what, and who the run is, the store cannot tell.
    std::string runsAs() const { return {}; }
    std::string ownershipAt(const Path&) const { return {}; }
    // A path that is not among the files is described as a folder without a further check, so the
    // caller must pass an entry that exists. Size and identity are filled in for files and
    // character devices only.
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
            // Never empty here: identityAt looks in the same map in which the path has just been
            // found.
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

// Brings a name to the form of the store's keys: "C:/DATA//A.TXT" becomes "C:\\DATA\\A.TXT", and
// "C:\\" becomes "C:". Case, "." and ".." are left as they are.
std::string FakeFileSystem::keyOf(const std::string& name) {
    std::string key;
    bool separatorDue = false;
    for (const char c : name) {
        if (isSeparator(c)) {
            // The separator is written only when another character follows, so runs shrink to one
            // and a trailing one is dropped; a leading one is dropped because the key is still
            // empty.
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

// The parent of "C:\\DATA" is "C:", and that of "C:" is the empty string, which ends the climb in
// addDirectory.
std::string FakeFileSystem::parentOf(const std::string& key) {
    const std::size_t last = key.rfind('\\');
    return last == std::string::npos ? std::string() : key.substr(0, last);
}

// Takes the path below the root, without drive or leading separator. An empty one means the root
// itself.
void FakeFileSystem::setCurrentDirectory(const std::string& directory) {
    currentDirectory_ = directory;
    if (!directory.empty()) {
        addDirectory("C:\\" + directory);
    }
}

// Adds the parents as well, so that a search can walk down to the folder from the root.
void FakeFileSystem::addDirectory(const std::string& name) {
    for (std::string key = keyOf(name); !key.empty(); key = parentOf(key)) {
        directories_.insert(key);
    }
}

// An existing file is assigned over in place: handles open on it see the new bytes, but the new
// serial gives it another identity, so a later openForReplacement for such a handle still compares
// equal only because both sides read the same node.
void FakeFileSystem::addFile(const std::string& name, std::string bytes) {
    const std::string key = keyOf(name);
    addDirectory(parentOf(key));
    files_[key] = Node{std::move(bytes)};
    stamp(files_[key]);
}

void FakeFileSystem::stamp(Node& node) {
    // Serial 0 is left to mean a node not yet stamped, which create tests for.
    node.serial = ++nextSerial_;
}

void FakeFileSystem::setReadOnly(const std::string& name, bool readOnly) {
    if (const std::optional<std::string> key = fileKeyOf(name)) {
        files_[*key].readOnly = readOnly;
    }
}

// The node is relinked and not copied, so its address and serial stay the same: open handles and
// the file's identity move with it. A missing source changes nothing.
void FakeFileSystem::moveFile(const std::string& from, const std::string& to) {
    auto node = files_.extract(keyOf(from));
    if (node.empty()) {
        return;
    }
    node.key() = keyOf(to);
    addDirectory(parentOf(node.key()));
    // An insert does not overwrite, so a file already at the target must go first. The source is
    // extracted before this, so moving a file onto its own name keeps it.
    files_.erase(node.key());
    files_.insert(std::move(node));
}

// Bars create from adding a file and openForReplacement altogether; files already in the folder
// can still be opened and written.
void FakeFileSystem::refuseNewFiles(const std::string& directory) {
    closedToNewFiles_.insert(keyOf(directory));
}

void FakeFileSystem::addCharacterDevice(const std::string& name, std::string input) {
    const std::string key = keyOf(name);
    addDirectory(parentOf(key));
    Node& node = files_[key];
    // A fresh node drops what was written to an earlier device of this name and starts its input
    // from the beginning.
    node = Node{};
    stamp(node);
    node.input = std::move(input);
    node.characterDevice = true;
}

// These devices live apart from the named files and are reached through openDevice, not by a name.
void FakeFileSystem::addDevice(HostDevice device, std::string input) {
    Node& node = devices_[device];
    node = Node{};
    stamp(node);
    node.input = std::move(input);
    node.characterDevice = true;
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

// A missing file and an empty one both give an empty string; exists tells them apart. For a
// character device this is what was written to it.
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
    // Sorted because the listing gives directories first and files after them.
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

// The empty string is an answer, the root of C; nullopt means that the drive has no current
// directory here.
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
    // The path is passed on with an error too: after NotFound, create and openForReplacement use
    // it as the key of the new file.
    return {found.error, found.path};
}

// The handle keeps the node's address, so the containers that hold nodes must not move them while
// it is open. Numbers only go up, so a closed handle's number does not come back.
FileHandle FakeFileSystem::newHandle(Node& node, std::string name, bool readable, bool writable) {
    const FileHandle handle = nextHandle_++;
    handles_[handle] = Handle{&node, std::move(name), readable, writable, 0};
    return handle;
}

OpenResult FakeFileSystem::openFile(Op op, const std::string& resolvedName, bool writable) {
    // Counted before anything can fail, so refused requests are in the count as well.
    count(op);
    const Found found = find(resolvedName);
    if (found.error != HostError::None) {
        return {found.error};
    }
    Node& node = files_.at(found.key);
    if (writable && node.readOnly) {
        return {HostError::AccessDenied};
    }
    // A handle goes one way only: opened for writing, it cannot be read. Writing starts at
    // position 0 and keeps the old bytes until they are overwritten.
    return {HostError::None, newHandle(node, found.key, !writable, writable)};
}

OpenResult FakeFileSystem::openForReading(const std::string& resolvedName) {
    return openFile(Op::OpenForReading, resolvedName, false);
}

OpenResult FakeFileSystem::openForWriting(const std::string& resolvedName) {
    return openFile(Op::OpenForWriting, resolvedName, true);
}

OpenResult FakeFileSystem::create(const std::string& resolvedName) {
    count(Op::Create);
    const Found found = find(resolvedName);
    if (found.error != HostError::None && found.error != HostError::NotFound) {
        return {found.error};
    }
    const std::string& key = found.key;
    // A closed folder stops only a name that is not there yet; an existing file in it can still be
    // emptied and written.
    if (!files_.contains(key) && closedToNewFiles_.contains(parentOf(key))) {
        return {HostError::AccessDenied};
    }
    Node& node = files_[key];
    // Only a node just made by the line above gets a serial; an existing file keeps its identity
    // when it is created over.
    if (node.serial == 0) {
        stamp(node);
    }
    if (node.readOnly) {
        return {HostError::AccessDenied};
    }
    // What a device has received so far is kept, as there is no content to cut.
    if (!node.characterDevice) {
        node.bytes.clear();
    }
    return {HostError::None, newHandle(node, key, false, true)};
}

OpenResult FakeFileSystem::openForReplacement(const std::string& resolvedName,
                                              std::optional<FileHandle> replaced) {
    count(Op::OpenForReplacement);
    const Found found = find(resolvedName);
    if (found.error != HostError::None && found.error != HostError::NotFound) {
        return {found.error};
    }
    const std::string& key = found.key;
    // Unlike in create, a closed folder refuses even where the file exists, since a replacement
    // needs a new entry beside it.
    if (closedToNewFiles_.contains(parentOf(key))) {
        return {HostError::AccessDenied};
    }
    // Without a handle to replace, the expected identity is empty and matches only a name where no
    // file stands. With one, the name must still lead to that very node.
    const std::optional<FileIdentity> expected =
        replaced ? identityOf(*replaced) : std::optional<FileIdentity>();
    if (expected != identityAt(key)) {
        return {HostError::SharingConflict};  // the name leads elsewhere by now
    }
    // The number is read ahead of newHandle, which then gives out the same one; pending_ is keyed
    // by it, and close finds the replacement there.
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
    count(Op::OpenDevice);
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

// One request of the host, recorded with the size asked for, not the size delivered, and counted
// even when refused.
TransferResult FakeFileSystem::request(FileHandle handle, char* buffer, std::size_t size) {
    readSizes_.push_back(size);
    Handle* open = findHandle(handle);
    count(Op::Read);
    if (!open || !open->readable) {
        return {HostError::AccessDenied};
    }
    Node& node = *open->node;
    const std::string& source = node.characterDevice ? node.input : node.bytes;
    // A device's position belongs to the device, so a second handle goes on where the first
    // stopped; a file's position belongs to the handle.
    std::size_t& position = node.characterDevice ? node.inputPosition : open->position;
    // With 10 bytes, position 8 and size 5 this gives 2. The inner minimum keeps the unsigned
    // difference from wrapping when the file has been cut below the position.
    const std::size_t delivered = std::min(size, source.size() - std::min(position, source.size()));
    std::copy_n(source.data() + position, delivered, buffer);
    position += delivered;
    return {HostError::None, delivered};
}

// A piece size of 0 turns reading ahead off. An unknown handle also goes to request, which refuses
// it.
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
        // The used-up piece stays as it was, so neither the end nor a refusal is remembered and
        // the next call asks again.
        return read;
    }
    // Cut to what arrived, because the callers take the size of the piece as the number of bytes
    // it holds.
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
    // A read does not cross into the next piece: with 4000 of 4096 bytes handed out, asking for
    // 512 gives 96. A short count is therefore not the end of the data; a count of 0 is.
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
    // The limit is `most`, not the size of `buffer`, which is left untouched on this path.
    const std::size_t count = std::min(most, open->piece.size() - open->pieceNext);
    open->handedOut = std::vector<char>(next, next + static_cast<std::ptrdiff_t>(count));
    open->pieceNext += count;
    return {HostError::None, {open->handedOut.data(), count}};
}

TransferResult FakeFileSystem::write(FileHandle handle, const char* bytes, std::size_t size) {
    writeSizes_.push_back(size);
    Handle* open = findHandle(handle);
    count(Op::Write);
    if (!open || !open->writable) {
        return {HostError::AccessDenied};
    }
    Node& node = *open->node;
    if (node.characterDevice) {
        node.bytes.append(bytes, size);
        return {HostError::None, size};
    }
    // A write of no bytes sets the file's length to the position: at position 5, a file of 8 bytes
    // keeps the first 5.
    if (size == 0) {
        node.bytes.resize(open->position);  // the cut
        return {HostError::None, 0};
    }
    // If the file was cut below the position through another handle, the gap is filled with zero
    // bytes.
    if (node.bytes.size() < open->position + size) {
        node.bytes.resize(open->position + size);
    }
    std::copy_n(bytes, size, node.bytes.begin() + static_cast<std::ptrdiff_t>(open->position));
    open->position += size;
    return {HostError::None, size};
}

HostError FakeFileSystem::close(FileHandle handle) {
    Handle* open = findHandle(handle);
    count(Op::Close);
    if (!open) {
        return HostError::Other;
    }
    // Copied because erasing the handle destroys the record that `open` points to.
    const Handle closed = *open;
    // The handle is gone even when the close reports a failure.
    handles_.erase(handle);
    if (closed.replacing) {
        // Only a replacement closed without a failure becomes the file, and only while
        // the name leads to a disk file or to nothing.
        const auto standing = files_.find(closed.name);
        const bool pointedElsewhere = standing != files_.end() && standing->second.characterDevice;
        const HostError error = pointedElsewhere ? HostError::SharingConflict : HostError::None;
        if (error == HostError::None) {
            // The replacement brings its own serial, so the name has a new identity from here on.
            files_[closed.name] = std::move(pending_[handle]);
        }
        // Needed both ways: after success the node is an emptied shell, after a conflict its bytes
        // are to be dropped.
        pending_.erase(handle);
        return error;
    }
    return HostError::None;
}

// Drops an unfinished replacement and leaves the standing file as it was. For other handles there
// is nothing in pending_, and the second erase does nothing.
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
    // An unknown handle is neither a regular file nor a character device.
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
    // Must be built the same way as in identityOf, since openForReplacement compares the two.
    return FileIdentity{found->second.serial, reinterpret_cast<std::uintptr_t>(&found->second)};
}

HostError FakeFileSystem::setRawMode(FileHandle) {
    count(Op::SetRawMode);
    return HostError::None;
}

}  // namespace fchron
