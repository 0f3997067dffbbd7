#include "platform/testing/faulting_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/file_steps.h"
#include "platform/testing/scratch_drives.h"

namespace fchron {
namespace {

using Op = FaultingFileSystem::Op;

// The faults given the same way whatever file system is wrapped: the in-memory store
// or the host's own in a scratch folder.
template <typename Scratch>
class FaultingFileSystemTest : public ::testing::Test {
  protected:
    std::string dos(const std::string& name) const { return scratch.drive() + name; }
    OpenResult opened(const std::string& name) {
        const OpenResult result = faults.openForReading(dos(name));
        EXPECT_EQ(result.error, HostError::None) << name;
        return result;
    }

    Scratch scratch;
    FaultingFileSystem faults{scratch.files()};
};

TYPED_TEST_SUITE(FaultingFileSystemTest, ScratchDrives, ScratchDriveNames);

// A rule takes the first request it fits, by kind and by the name the handle was opened
// under in any spelling; "next" is used up, "always" is not; the rest pass untouched.
TYPED_TEST(FaultingFileSystemTest, RulesTakeTheRequestsTheyName) {
    FaultingFileSystem& faults = this->faults;
    this->scratch.put("a.txt", "aaa");
    this->scratch.put("b.txt", "bbb");
    faults.failNext(Op::OpenForReading, HostError::NotReady, this->dos("\\b.txt"));
    EXPECT_EQ(readAll(faults, this->dos("\\A.TXT")), "aaa");
    EXPECT_EQ(faults.openForReading(this->dos("\\B.TXT")).error, HostError::NotReady);
    EXPECT_EQ(readAll(faults, this->dos("\\B.TXT")), "bbb");

    faults.failAlways(Op::Read, HostError::DeviceFailure, this->dos("/A.TXT"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const OpenResult a = this->opened("\\A.TXT");
        char byte = 0;
        EXPECT_EQ(faults.read(a.handle, &byte, 1).error, HostError::DeviceFailure);
        EXPECT_EQ(faults.close(a.handle), HostError::None);
    }
    EXPECT_EQ(readAll(faults, this->dos("\\B.TXT")), "bbb");
    faults.clearFailures();
    EXPECT_EQ(readAll(faults, this->dos("\\A.TXT")), "aaa");
}

TYPED_TEST(FaultingFileSystemTest, ShortenedRequestsDeliverLessAndNoError) {
    FaultingFileSystem& faults = this->faults;
    this->scratch.put("a.txt", "abcdef");
    const OpenResult a = this->opened("\\A.TXT");
    faults.shortenNext(Op::Read, 2);
    char bytes[8] = {};
    const TransferResult first = faults.read(a.handle, bytes, sizeof bytes);
    EXPECT_EQ(first.error, HostError::None);
    EXPECT_EQ(std::string(bytes, first.count), "ab");
    faults.shortenNext(Op::Read, 3);
    const ReadView view = faults.readView(a.handle, bytes, sizeof bytes);
    EXPECT_EQ(view.bytes, "cde");
    EXPECT_EQ(faults.readView(a.handle, bytes, sizeof bytes).bytes, "f");
    EXPECT_EQ(faults.close(a.handle), HostError::None);

    const OpenResult made = faults.create(this->dos("\\NEW.TXT"));
    ASSERT_EQ(made.error, HostError::None);
    faults.shortenNext(Op::Write, 0);
    EXPECT_EQ(faults.write(made.handle, "xyz", 3).count, 0u);
    faults.shortenNext(Op::Write, 1);
    EXPECT_EQ(faults.write(made.handle, "xyz", 3).count, 1u);
    EXPECT_EQ(faults.close(made.handle), HostError::None);
    EXPECT_EQ(this->scratch.contents("NEW.TXT"), "x");
}

// Reads deliver the bytes before an unreadable place and are then refused, read as
// asked or handed out as views.
TYPED_TEST(FaultingFileSystemTest, AnUnreadablePlaceStopsTheReadsThere) {
    FaultingFileSystem& faults = this->faults;
    this->scratch.put("log.txt", "0123456789");
    faults.failReadingFrom(this->dos("\\LOG.TXT"), 4, HostError::SharingConflict);
    const OpenResult log = this->opened("\\LOG.TXT");
    char bytes[16] = {};
    EXPECT_EQ(faults.read(log.handle, bytes, 3).count, 3u);
    const ReadView view = faults.readView(log.handle, bytes, sizeof bytes);
    EXPECT_EQ(view.bytes, "3");
    EXPECT_EQ(faults.read(log.handle, bytes, 1).error, HostError::SharingConflict);
    EXPECT_EQ(faults.readView(log.handle, bytes, sizeof bytes).error, HostError::SharingConflict);
    EXPECT_EQ(faults.close(log.handle), HostError::None);
}

// A full disk shortens only what makes a file longer than it was.
TYPED_TEST(FaultingFileSystemTest, AFullDiskShortensWhatMakesFilesLonger) {
    FaultingFileSystem& faults = this->faults;
    this->scratch.put("old.txt", "0123456789");
    faults.limitDisk(2);
    const OpenResult old = faults.openForWriting(this->dos("\\OLD.TXT"));
    ASSERT_EQ(old.error, HostError::None);
    EXPECT_EQ(faults.write(old.handle, "abcdefgh", 8).count, 8u);  // in place
    EXPECT_EQ(faults.write(old.handle, "ijklmn", 6).count, 4u);    // to the end, then the room
    EXPECT_EQ(faults.close(old.handle), HostError::None);
    EXPECT_EQ(this->scratch.contents("old.txt"), "abcdefghijkl");
    const OpenResult made = faults.create(this->dos("\\NEW.TXT"));
    ASSERT_EQ(made.error, HostError::None);
    EXPECT_EQ(faults.write(made.handle, "x", 1).count, 0u);  // the room is used up
    EXPECT_EQ(faults.close(made.handle), HostError::None);
}

// A close refused leaves the handle closed and a replacement not made the file.
TYPED_TEST(FaultingFileSystemTest, ARefusedCloseDropsTheReplacement) {
    FaultingFileSystem& faults = this->faults;
    this->scratch.put("bbs/upload.bbs", "old");
    std::vector<FileHandle> checked;
    const OpenResult replacement = replacing(faults, this->dos("\\BBS\\UPLOAD.BBS"), checked);
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(faults.write(replacement.handle, "new", 3).count, 3u);
    faults.failNext(Op::Close, HostError::DiskFull);
    EXPECT_EQ(faults.close(replacement.handle), HostError::DiskFull);
    EXPECT_EQ(this->scratch.contents("bbs/upload.bbs"), "old");
    EXPECT_EQ(this->scratch.entries("bbs"), std::vector<std::string>{"upload.bbs"});
    for (const FileHandle handle : checked) {
        faults.close(handle);
    }
}

}  // namespace
}  // namespace fchron
