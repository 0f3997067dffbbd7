#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace fchron {

// An in-memory file system for tests: drive C only, with a current directory
// ("DATA" unless set otherwise), directories, files and devices, and any refusal
// on demand. Names are taken the way the host would find them: letter case and
// runs of separators do not matter, "\" and "/" both separate.
//
//   FakeFileSystem fs;
//   fs.addFile("C:\\DATA\\FCHRON.CFG", "BBS\r\nC:\\TRIBBS\r\n");
//   fs.failNext(FakeFileSystem::Op::Write, HostError::SharingConflict);
//   ... fs.contents("C:\\DATA\\UPLOADS.BBS"), fs.readSizes()
class FakeFileSystem : public FileSystem {
  public:
    enum class Op {
        OpenForReading,
        OpenForWriting,
        Create,
        OpenDevice,
        Read,
        Write,
        Close,
        SetRawMode
    };

    FakeFileSystem();

    // Set-up.
    void setCurrentDirectory(const std::string& directory);  // "DATA", "" for the root
    void addDirectory(const std::string& name);
    // Adds or replaces a file; the directories on its path come into being with it.
    void addFile(const std::string& name, std::string bytes);
    void setReadOnly(const std::string& name, bool readOnly = true);  // an added file
    // A name that opens as a character device: reads deliver `input`, writes are
    // collected and shown by contents().
    void addCharacterDevice(const std::string& name, std::string input = {});
    // A device reachable by openDevice; the others report UnknownUnit.
    void addDevice(HostDevice device, std::string input = {});

    // Refusals. A rule with an empty name applies to every name and handle; for
    // Read, Write, Close and SetRawMode the name is that of the file the handle
    // was opened under, and devices reached by openDevice have none. Rules are
    // tried in the order they were given; each request uses up at most one.
    void failNext(Op op, HostError error, const std::string& name = {});
    void failAlways(Op op, HostError error, const std::string& name = {});
    // The next Read or Write delivers at most `count` bytes, without an error.
    void shortenNext(Op op, std::size_t count, const std::string& name = {});
    // Disk files together may hold at most `bytes`; a write beyond is short.
    void limitDisk(std::size_t bytes);
    void clearFailures();

    // Inspection.
    bool exists(const std::string& name) const;
    std::string contents(const std::string& name) const;  // "" for a missing file
    std::string deviceOutput(HostDevice device) const;
    std::size_t requestCount(Op op) const;
    const std::vector<std::size_t>& readSizes() const { return readSizes_; }  // as asked for
    const std::vector<std::size_t>& writeSizes() const { return writeSizes_; }
    void resetCounts();
    std::size_t openHandleCount() const { return handles_.size(); }

    // FileSystem.
    std::optional<std::string> currentDirectory(char drive) override;
    char currentDrive() override { return 'C'; }
    OpenResult openForReading(const std::string& resolvedName) override;
    OpenResult openForWriting(const std::string& resolvedName) override;
    OpenResult create(const std::string& resolvedName) override;
    OpenResult openDevice(HostDevice device, DeviceDirection direction) override;
    TransferResult read(FileHandle handle, char* buffer, std::size_t size) override;
    TransferResult write(FileHandle handle, const char* bytes, std::size_t size) override;
    HostError close(FileHandle handle) override;
    bool isCharacterDevice(FileHandle handle) override;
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
    };
    struct Handle {
        Node* node = nullptr;
        std::string name{};
        bool readable = false;
        bool writable = false;
        std::size_t position = 0;
    };
    struct Rule {
        Op op;
        std::string name{};
        HostError error = HostError::None;
        std::optional<std::size_t> limit;
        bool once = true;
    };
    struct Outcome {
        HostError error = HostError::None;
        std::optional<std::size_t> limit;
    };

    static std::string keyOf(const std::string& name);
    static std::string parentOf(const std::string& key);
    Outcome applyRules(Op op, const std::string& name);
    HostError checkFileName(const std::string& key) const;
    OpenResult openFile(Op op, const std::string& resolvedName, bool writable);
    FileHandle newHandle(Node& node, std::string name, bool readable, bool writable);
    Handle* findHandle(FileHandle handle);
    std::size_t diskBytes() const;
    std::size_t roomOnDisk(const Handle& handle, std::size_t size) const;

    std::string currentDirectory_;
    std::set<std::string> directories_;
    std::map<std::string, Node> files_;
    std::map<HostDevice, Node> devices_;
    std::map<FileHandle, Handle> handles_;
    FileHandle nextHandle_ = 5;
    std::vector<Rule> rules_;
    std::optional<std::size_t> diskLimit_;
    std::map<Op, std::size_t> requestCounts_;
    std::vector<std::size_t> readSizes_;
    std::vector<std::size_t> writeSizes_;
};

}  // namespace fchron
