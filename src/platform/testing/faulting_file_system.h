#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/testing/file_call.h"

namespace fchron {

// A file system for tests that wraps any other (the in-memory store, or the host's own in
// a scratch folder) and refuses or shortens its requests on demand, as a failing disk or
// device would; every request a rule does not take passes to the file system wrapped.
//
//   FakeFileSystem store;
//   FaultingFileSystem files(store);
//   files.failNext(FaultingFileSystem::Op::Write, HostError::SharingConflict);
class FaultingFileSystem : public FileSystem {
  public:
    using Op = FileCall;

    explicit FaultingFileSystem(FileSystem& wrapped) : wrapped_(wrapped) {}

    // A rule with an empty name applies to every name and handle; for Read, Write, Close
    // and SetRawMode the name is the one the handle was opened under (letter case and
    // runs of separators aside), and devices reached by openDevice have none. Rules are
    // tried in the order they were given; each request uses up at most one. A read
    // view is a Read.
    void failNext(Op op, HostError error, const std::string& name = {});
    void failAlways(Op op, HostError error, const std::string& name = {});
    // The next Read or Write delivers at most `count` bytes, without an error.
    void shortenNext(Op op, std::size_t count, const std::string& name = {});
    // A file that cannot be read from byte `offset` on, as at a bad sector: a read that
    // starts there is refused with `error`, one that would run over it delivers the
    // bytes before it.
    void failReadingFrom(const std::string& name, std::size_t offset, HostError error);
    // The disk has room for `bytes` more: writes that make disk files longer than they
    // were at their opening are short beyond it.
    void limitDisk(std::size_t bytes);
    void clearFailures();

    // FileSystem.
    std::optional<std::string> currentDirectory(char drive) override {
        return wrapped_.currentDirectory(drive);
    }
    char currentDrive() override { return wrapped_.currentDrive(); }
    bool relativeToWorkingFolder(char drive) override {
        return wrapped_.relativeToWorkingFolder(drive);
    }
    std::size_t workingFolderDepth(char drive) override {
        return wrapped_.workingFolderDepth(drive);
    }
    HostEntry lookUp(const std::string& resolvedName) override {
        return wrapped_.lookUp(resolvedName);
    }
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
    bool isCharacterDevice(FileHandle handle) override {
        return wrapped_.isCharacterDevice(handle);
    }
    bool isRegularFile(FileHandle handle) override { return wrapped_.isRegularFile(handle); }
    std::optional<FileIdentity> identityOf(FileHandle handle) override {
        return wrapped_.identityOf(handle);
    }
    bool readMayWait(FileHandle handle) override { return wrapped_.readMayWait(handle); }
    bool readWouldWait(FileHandle handle) override { return wrapped_.readWouldWait(handle); }
    HostError setRawMode(FileHandle handle) override;

  private:
    struct Rule {
        Op op;
        std::string name{};
        HostError error = HostError::None;
        std::optional<std::size_t> limit;
        bool once = true;
    };
    struct Outcome {
        HostError error = HostError::None;
        std::optional<std::size_t> limit{};
    };
    struct Unreadable {
        std::size_t offset = 0;
        HostError error = HostError::None;
    };
    // A handle open through this file system: the name it was opened under, how far it
    // has been read or written, and how long its file was at the opening.
    struct Opened {
        std::string name{};
        std::size_t position = 0;
        std::size_t length = 0;
    };
    // What a read may deliver: the error that refuses it, or at most `limit` bytes.
    struct ReadAllowance {
        HostError error = HostError::None;
        std::optional<std::size_t> limit{};
    };

    Outcome applyRules(Op op, const std::string& name);
    OpenResult open(Op op, const std::string& resolvedName, std::size_t length,
                    OpenResult (FileSystem::*opening)(const std::string&));
    OpenResult opened(const std::string& resolvedName, std::size_t length, OpenResult result);
    std::string nameOf(FileHandle handle) const;
    ReadAllowance readAllowance(FileHandle handle);
    void advance(FileHandle handle, std::size_t count);
    std::size_t roomFor(FileHandle handle, std::size_t size) const;

    FileSystem& wrapped_;
    std::vector<Rule> rules_;
    std::map<std::string, Unreadable> unreadable_;
    std::optional<std::size_t> room_;
    std::map<FileHandle, Opened> opened_;
};

}  // namespace fchron
