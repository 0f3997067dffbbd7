#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/testing/file_call.h"

namespace fchron {

// An in-memory file system for tests: drive C only, with a current directory
// ("DATA" unless set otherwise), directories, files and devices; a FaultingFileSystem
// wrapped round it gives any refusal on demand. Names are kept as they are added ("\" and "/" both
// separate, a run of separators counts as one) and found as the hosts find them, by the same name
// search: the best entry of each folder answers each component (the exact spelling, the same
// letters in another case, a longer name of that DOS form), and a tie is no answer.
//
//   FakeFileSystem fs;
//   fs.addFile("C:\\DATA\\FCHRON.CFG", "BBS\r\nC:\\TRIBBS\r\n");
//   ... fs.contents("C:\\DATA\\UPLOADS.BBS"), fs.readSizes()
class FakeFileSystem : public FileSystem {
  public:
    using Op = FileCall;

    FakeFileSystem();

    // Set-up.
    void setCurrentDirectory(const std::string& directory);  // "DATA", "" for the root
    // Relative names on drive C start at the host's working folder, as on the real host.
    void setRelativeToWorkingFolder(bool relative) { relativeToWorkingFolder_ = relative; }
    void addDirectory(const std::string& name);
    // Adds or replaces a file; the directories on its path come into being with it.
    void addFile(const std::string& name, std::string bytes);
    void setReadOnly(const std::string& name, bool readOnly = true);  // an added file
    // An added file given another name, as another program would move it: a handle open
    // on it stays on it.
    void moveFile(const std::string& from, const std::string& to);
    // A folder that takes no new file: creation and replacement are refused there.
    void refuseNewFiles(const std::string& directory);
    // A name that opens as a character device: reads deliver `input`, writes are
    // collected and shown by contents().
    void addCharacterDevice(const std::string& name, std::string input = {});
    // A device reachable by openDevice; the others report UnknownUnit.
    void addDevice(HostDevice device, std::string input = {});

    // Disk files are read ahead, as the hosts read them: read and readView read a piece of
    // `pieceSize` bytes with one Read request when they have none left; readView hands out
    // up to the `most` asked for of it, each time in storage of its own that the next
    // request frees. 0, as at the start, reads as asked.
    void readAheadInPieces(std::size_t pieceSize) { pieceSize_ = pieceSize; }

    // Inspection.
    bool exists(const std::string& name) const;
    std::string contents(const std::string& name) const;  // "" for a missing file
    std::string deviceOutput(HostDevice device) const;
    // The names in a directory, in byte order, as a listing of it gives them.
    std::vector<std::string> entries(const std::string& directory) const;
    std::size_t requestCount(Op op) const;
    const std::vector<std::size_t>& readSizes() const { return readSizes_; }  // as asked for
    const std::vector<std::size_t>& writeSizes() const { return writeSizes_; }
    void resetCounts();
    std::size_t openHandleCount() const { return handles_.size(); }
    // Replacements open: new files not yet made the file they replace.
    std::size_t replacementCount() const { return pending_.size(); }

    // FileSystem.
    std::optional<std::string> currentDirectory(char drive) override;
    char currentDrive() override { return 'C'; }
    bool relativeToWorkingFolder(char drive) override {
        return relativeToWorkingFolder_ && drive == 'C';
    }
    // Files and directories by their keys ("C:\\DATA\\FCHRON.CFG"), as their host paths.
    HostEntry lookUp(const std::string& resolvedName) override;
    OpenResult openForReading(const std::string& resolvedName) override;
    OpenResult openForWriting(const std::string& resolvedName) override;
    OpenResult create(const std::string& resolvedName) override;
    OpenResult openForReplacement(const std::string& resolvedName,
                                  std::optional<FileHandle> replaced) override;
    OpenResult openDevice(HostDevice device, DeviceDirection direction) override;
    TransferResult read(FileHandle handle, char* buffer, std::size_t size) override;
    ReadView readView(FileHandle handle, std::span<char> buffer, std::size_t most) override;
    TransferResult write(FileHandle handle, const char* bytes, std::size_t size) override;
    HostError close(FileHandle handle) override;
    void discard(FileHandle handle) override;
    bool isCharacterDevice(FileHandle handle) override;
    bool isRegularFile(FileHandle handle) override;
    std::optional<FileIdentity> identityOf(FileHandle handle) override;
    // A character device may wait, and is taken to wait for every read; an added file
    // never does.
    bool readMayWait(FileHandle handle) override { return isCharacterDevice(handle); }
    bool readWouldWait(FileHandle handle) override { return isCharacterDevice(handle); }
    HostError setRawMode(FileHandle handle) override;

  private:
    struct Node {
        std::string bytes{};  // a file's content, or what a device was sent
        std::string input{};  // what a device delivers
        std::size_t inputPosition = 0;
        bool readOnly = false;
        bool characterDevice = false;
        std::uint64_t serial = 0;  // with its address, which file it is
    };
    struct Handle {
        Node* node = nullptr;
        std::string name{};
        bool readable = false;
        bool writable = false;
        std::size_t position = 0;
        bool replacing = false;  // node is the handle's own new file, to become name's
        // Read ahead: the piece last read, the first of its bytes not yet handed out, and
        // the bytes readView handed out last.
        std::vector<char> piece{};
        std::size_t pieceNext = 0;
        std::vector<char> handedOut{};
    };
    // The host primitives the name search stands on.
    struct Folders;
    Folders folders() const;

    static std::string keyOf(const std::string& name);
    static std::string parentOf(const std::string& key);
    // The key of the file a name finds, if it finds one.
    std::optional<std::string> fileKeyOf(const std::string& name) const;
    void count(Op op) { ++requestCounts_[op]; }
    // Where a resolved name leads: the key of the file found, or where a new one would
    // be made (`error` NotFound).
    struct Found {
        HostError error = HostError::None;
        std::string key{};
    };
    Found find(const std::string& resolvedName) const;
    OpenResult openFile(Op op, const std::string& resolvedName, bool writable);
    FileHandle newHandle(Node& node, std::string name, bool readable, bool writable);
    Handle* findHandle(FileHandle handle);
    // One request of the store for bytes, as a host's read() is.
    TransferResult request(FileHandle handle, char* buffer, std::size_t size);
    bool readsAhead(const Handle* open) const;
    TransferResult nextPiece(FileHandle handle, Handle& open);
    // The file a key names now, as identityOf gives it.
    std::optional<FileIdentity> identityAt(const std::string& key) const;
    void stamp(Node& node);

    std::string currentDirectory_;
    bool relativeToWorkingFolder_ = false;
    std::set<std::string> directories_;
    std::map<std::string, Node> files_;
    std::map<HostDevice, Node> devices_;
    std::set<std::string> closedToNewFiles_;
    std::map<FileHandle, Node> pending_;  // the new files of replacements, by handle
    std::map<FileHandle, Handle> handles_;
    FileHandle nextHandle_ = 5;
    std::uint64_t nextSerial_ = 0;
    std::size_t pieceSize_ = 0;
    std::map<Op, std::size_t> requestCounts_;
    std::vector<std::size_t> readSizes_;
    std::vector<std::size_t> writeSizes_;
};

}  // namespace fchron
