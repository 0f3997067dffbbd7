#include "platform/posix/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/file_steps.h"
#include "platform/testing/scratch_folder.h"

namespace fchron {
namespace {

namespace fsys = std::filesystem;

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return s;
}

// A temporary tree under /tmp, reached as drive C: names through the host's root.
class PosixFileSystemTest : public ::testing::Test {
  protected:
    ~PosixFileSystemTest() override {
        for (const FileHandle handle : checked) {
            files.close(handle);
        }
    }

    // A replacement of the file as it stands now: opened for writing (as the run opens
    // and checks it first), or none when there is no file of that name yet.
    OpenResult replacing(const std::string& dosName) {
        const OpenResult file = files.openForWriting(dosName);
        if (file.error != HostError::None) {
            return files.openForReplacement(dosName, std::nullopt);
        }
        checked.push_back(file.handle);
        return files.openForReplacement(dosName, file.handle);
    }

    void put(const std::string& relative, const std::string& bytes) {
        scratch.put(relative, bytes);
    }
    std::string hostContents(const std::string& relative) const {
        return scratch.contents(relative);
    }
    std::string readAll(const std::string& dosName) { return fchron::readAll(files, dosName); }
    std::vector<std::string> entries(const std::string& relative) const {
        return scratch.entries(relative);
    }
    struct stat statusOf(const std::string& relative, bool followLinks = true) const {
        struct stat status {};
        const std::string path = (root / relative).string();
        EXPECT_EQ(followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status), 0);
        return status;
    }

    ScratchFolder scratch{"/tmp"};
    const fsys::path& root = scratch.root();
    const std::string dosRoot = "C:\\TMP\\" + upper(root.filename().string());  // C:\TMP\FC...
    PosixFileSystem files;
    std::vector<FileHandle> checked;  // handles opened by replacing()
};

// A host-style path as the resolver hands it on, through C:, the host's root.
TEST_F(PosixFileSystemTest, HostStylePathIsFoundThroughTheRoot) {
    put("TriBBS/MWork/Callers.log", "log");
    EXPECT_EQ(readAll(dosRoot + "\\TRIBBS\\MWORK\\CALLERS.LOG"), "log");
    EXPECT_EQ(readAll("C:" + upper(root.string()) + "/TRIBBS/MWORK/CALLERS.LOG"), "log");
}

// A drive not given is none; a file without write permission is not written.
TEST_F(PosixFileSystemTest, RefusalsOfThisHostAreReportedInDosTerms) {
    put("readonly.txt", "x");
    ::chmod((root / "readonly.txt").c_str(), 0444);
    EXPECT_EQ(files.openForReading("D:\\TMP\\X.TXT").error, HostError::PathNotFound);
    if (::geteuid() != 0) {  // root writes to read-only files
        EXPECT_EQ(files.openForWriting(dosRoot + "\\READONLY.TXT").error, HostError::AccessDenied);
    }
}

// The replacement is a new file of its own, with the mode of the file it replaces.
TEST_F(PosixFileSystemTest, ReplacementIsANewFileWithTheOldMode) {
    put("bbs/upload.bbs", "old bulletin");
    ::chmod((root / "bbs/upload.bbs").c_str(), 0640);
    const ino_t oldInode = statusOf("bbs/upload.bbs").st_ino;
    const OpenResult replacement = replacing(dosRoot + "\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(files.write(replacement.handle, "new", 3).count, 3u);
    EXPECT_EQ(files.close(replacement.handle), HostError::None);
    EXPECT_EQ(hostContents("bbs/upload.bbs"), "new");
    EXPECT_NE(statusOf("bbs/upload.bbs").st_ino, oldInode);
    EXPECT_EQ(statusOf("bbs/upload.bbs").st_mode & 07777, 0640u);
}

TEST_F(PosixFileSystemTest, NewFileByReplacementGetsTheModeOfACreatedFile) {
    put("bbs/other.txt", "");
    const mode_t mask = ::umask(027);
    const OpenResult replacement = replacing(dosRoot + "\\BBS\\UPLOAD.BBS");
    ::umask(mask);
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(files.close(replacement.handle), HostError::None);
    EXPECT_EQ(hostContents("bbs/UPLOAD.BBS"), "");
    EXPECT_EQ(statusOf("bbs/UPLOAD.BBS").st_mode & 07777, 0640u);
}

TEST_F(PosixFileSystemTest, SymbolicLinkStaysAndTheFileItPointsToIsReplaced) {
    put("real/upload.bbs", "old");
    put("bbs/other.txt", "");
    fsys::create_symlink("../real/upload.bbs", root / "bbs/upload.bbs");
    const OpenResult replacement = replacing(dosRoot + "\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(files.write(replacement.handle, "new", 3).count, 3u);
    EXPECT_EQ(files.close(replacement.handle), HostError::None);
    EXPECT_TRUE(S_ISLNK(statusOf("bbs/upload.bbs", false).st_mode));
    EXPECT_EQ(hostContents("real/upload.bbs"), "new");
    EXPECT_EQ(entries("real"), std::vector<std::string>{"upload.bbs"});
}

// The file checked is the file replaced: a link swapped in between the check and the
// replacement (pointing at the caller log) ends the replacement before it begins.
TEST_F(PosixFileSystemTest, NameThatLeadsElsewhereSinceTheCheckIsNotReplaced) {
    put("bbs/upload.bbs", "old bulletin");
    put("log/callers.log", "the caller log");
    const OpenResult checkedFile = files.openForWriting(dosRoot + "\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(checkedFile.error, HostError::None);
    checked.push_back(checkedFile.handle);
    fsys::create_symlink(root / "log/callers.log", root / "bbs/swap");
    fsys::rename(root / "bbs/swap", root / "bbs/upload.bbs");
    EXPECT_EQ(files.openForReplacement(dosRoot + "\\BBS\\UPLOAD.BBS", checkedFile.handle).error,
              HostError::SharingConflict);
    EXPECT_EQ(hostContents("log/callers.log"), "the caller log");
    EXPECT_EQ(entries("log"), std::vector<std::string>{"callers.log"});
    EXPECT_EQ(entries("bbs"), std::vector<std::string>{"upload.bbs"});
}

TEST_F(PosixFileSystemTest, OwnerAndGroupOfTheReplacedFileAreKept) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root gives a file away";
    }
    put("bbs/upload.bbs", "old");
    ASSERT_EQ(::chown((root / "bbs/upload.bbs").c_str(), 1234, 5678), 0);
    ::chmod((root / "bbs/upload.bbs").c_str(), 0604);
    const OpenResult replacement = replacing(dosRoot + "\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(files.close(replacement.handle), HostError::None);
    EXPECT_EQ(statusOf("bbs/upload.bbs").st_uid, 1234u);
    EXPECT_EQ(statusOf("bbs/upload.bbs").st_gid, 5678u);
    EXPECT_EQ(statusOf("bbs/upload.bbs").st_mode & 07777, 0604u);
}

TEST_F(PosixFileSystemTest, ReplacementRefusedWhereTheFolderTakesNoNewFile) {
    put("bbs/upload.bbs", "old");
    if (::geteuid() == 0) {
        // Root passes the permission bits; an immutable folder refuses even root.
        if (std::system(("chattr +i " + (root / "bbs").string() + " 2>/dev/null").c_str()) != 0) {
            GTEST_SKIP() << "no immutable folders here";
        }
    } else {
        ::chmod((root / "bbs").c_str(), 0555);
    }
    EXPECT_EQ(replacing(dosRoot + "\\BBS\\UPLOAD.BBS").error, HostError::AccessDenied);
    const int unlocked =
        std::system(("chattr -i " + (root / "bbs").string() + " 2>/dev/null").c_str());
    EXPECT_TRUE(::geteuid() != 0 || unlocked == 0);
    ::chmod((root / "bbs").c_str(), 0755);
    EXPECT_EQ(entries("bbs"), std::vector<std::string>{"upload.bbs"});
}

TEST_F(PosixFileSystemTest, EveryLinkToAFileGivesTheSameIdentity) {
    put("log/callers.log", "log");
    put("log/other.log", "log");
    fsys::create_hard_link(root / "log/callers.log", root / "log/hard.log");
    fsys::create_symlink("callers.log", root / "log/soft.log");
    const auto identity = [&](const std::string& name) {
        const OpenResult opened = files.openForReading(dosRoot + "\\LOG\\" + name);
        EXPECT_EQ(opened.error, HostError::None) << name;
        const std::optional<FileIdentity> found = files.identityOf(opened.handle);
        files.close(opened.handle);
        return found;
    };
    ASSERT_TRUE(identity("CALLERS.LOG").has_value());
    EXPECT_EQ(identity("HARD.LOG"), identity("CALLERS.LOG"));
    EXPECT_EQ(identity("SOFT.LOG"), identity("CALLERS.LOG"));
    EXPECT_NE(identity("OTHER.LOG"), identity("CALLERS.LOG"));
}

TEST_F(PosixFileSystemTest, BlockDeviceIsNeverOpenedForWriting) {
    std::string device;
    // Loop devices only: should the refusal ever fail, no real disk is opened.
    for (const char* candidate : {"/dev/loop0", "/dev/loop1", "/dev/loop7"}) {
        struct stat status {};
        if (::stat(candidate, &status) == 0 && S_ISBLK(status.st_mode)) {
            device = candidate;
            break;
        }
    }
    if (device.empty()) {
        GTEST_SKIP() << "no block device here";
    }
    EXPECT_EQ(files.openForWriting("C:" + upper(device)).error, HostError::AccessDenied);
    EXPECT_EQ(files.create("C:" + upper(device)).error, HostError::AccessDenied);
}

// Each drive given is a host folder; C: is "/" unless it is given. A ".." that would
// climb above a drive's folder is never followed.
TEST_F(PosixFileSystemTest, DrivesAreTheirHostFolders) {
    put("dosbox/c/TriBBS/mwork/callers.log", "c");
    put("dosbox/d/x.txt", "d");
    put("outside.txt", "outside");
    PosixFileSystem drives(
        {{'C', (root / "dosbox/c").string()}, {'D', (root / "dosbox/d").string()}});
    EXPECT_EQ(fchron::readAll(drives, "C:\\TRIBBS\\MWORK\\CALLERS.LOG"), "c");
    EXPECT_EQ(fchron::readAll(drives, "D:\\X.TXT"), "d");
    EXPECT_EQ(drives.openForReading("D:\\..\\..\\OUTSIDE.TXT").error, HostError::PathNotFound);
    EXPECT_EQ(drives.openForReading("E:\\X.TXT").error, HostError::PathNotFound);
    EXPECT_EQ(drives.currentDirectory('D'), "");
    EXPECT_EQ(drives.currentDirectory('E'), std::nullopt);
    EXPECT_EQ(files.currentDirectory('D'), std::nullopt);
    EXPECT_EQ(files.currentDirectory('C'), "");
    EXPECT_EQ(hostFolderOf((root / "dosbox/c/").string()), (root / "dosbox/c").string());
    EXPECT_EQ(hostFolderOf((root / "outside.txt").string()), std::nullopt);
    EXPECT_EQ(hostFolderOf((root / "nowhere").string()), std::nullopt);
}

// Relative names start at the working folder itself: its host path is not a DOS path
// and is never parsed as one, however long it is or whatever it holds.
TEST_F(PosixFileSystemTest, RelativeNamesStartAtTheWorkingFolder) {
    const std::string odd = "a folder with a long name\\back[slash]+a.b.c";
    put(odd + "/run/fchron.cfg", "cfg");
    put(odd + "/logs/callers.log", "log");
    const fsys::path before = fsys::current_path();
    fsys::current_path(root / odd / "run");
    EXPECT_TRUE(files.relativeToWorkingFolder('C'));
    EXPECT_FALSE(files.relativeToWorkingFolder('D'));
    EXPECT_EQ(readAll("FCHRON.CFG"), "cfg");
    EXPECT_EQ(readAll("..\\LOGS\\CALLERS.LOG"), "log");
    EXPECT_EQ(files.lookUp("FCHRON.CFG").hostPath, (root / odd / "run/fchron.cfg").string());
    const OpenResult created = files.create("UPLOAD.BBS");
    ASSERT_EQ(created.error, HostError::None);
    EXPECT_EQ(files.close(created.handle), HostError::None);
    fsys::current_path(before);
    EXPECT_TRUE(fsys::exists(root / odd / "run/UPLOAD.BBS"));
}

// What a name leads to on this host: the file's inode, a device, a drive not given.
TEST_F(PosixFileSystemTest, LookUpTellsWhatANameLeadsToOnThisHost) {
    put("tribbs/mwork/callers.log", "0123456789");
    const HostEntry log = files.lookUp(dosRoot + "\\TRIBBS\\MWORK\\CALLERS.LOG");
    EXPECT_EQ(log.kind, HostEntry::Kind::File);
    EXPECT_EQ(log.hostPath, (root / "tribbs/mwork/callers.log").string());
    struct stat status {};
    ASSERT_EQ(::stat(log.hostPath.c_str(), &status), 0);
    EXPECT_EQ(log.inode, status.st_ino);
    EXPECT_EQ(files.lookUp(dosRoot).kind, HostEntry::Kind::Folder);
    EXPECT_EQ(files.lookUp("C:\\DEV\\NULL").kind, HostEntry::Kind::CharacterDevice);
    EXPECT_EQ(files.lookUp("D:\\X").kind, HostEntry::Kind::NoSuchDrive);
}

TEST_F(PosixFileSystemTest, CharacterDevicesAreRecognised) {
    const OpenResult null = files.openForWriting("C:\\DEV\\NULL");
    ASSERT_EQ(null.error, HostError::None);
    EXPECT_TRUE(files.isCharacterDevice(null.handle));
    EXPECT_EQ(files.setRawMode(null.handle), HostError::None);
    EXPECT_EQ(files.write(null.handle, nullptr, 0).error, HostError::None);  // nothing to cut
    EXPECT_EQ(files.close(null.handle), HostError::None);
    put("plain.txt", "x");
    const OpenResult plain = files.openForReading(dosRoot + "\\PLAIN.TXT");
    ASSERT_EQ(plain.error, HostError::None);
    EXPECT_FALSE(files.isCharacterDevice(plain.handle));
    EXPECT_EQ(files.close(plain.handle), HostError::None);
}

// One request takes a whole piece from the host, and none is made while it lasts.
TEST_F(PosixFileSystemTest, RegularFileIsReadAheadOneRequestAPiece) {
    const std::string bytes(2 * PosixFileSystem::readAheadSize + 1000, 'r');
    put("big.log", bytes);
    const OpenResult opened = files.openForReading(dosRoot + "\\BIG.LOG");
    ASSERT_EQ(opened.error, HostError::None);
    char first[512];
    ASSERT_EQ(files.read(opened.handle, first, sizeof first).count, sizeof first);
    EXPECT_EQ(::lseek(opened.handle, 0, SEEK_CUR),
              static_cast<off_t>(PosixFileSystem::readAheadSize));
    char buffer[512];
    const std::size_t rest = PosixFileSystem::readAheadSize - sizeof first;
    EXPECT_EQ(files.readView(opened.handle, buffer, 2 * rest).bytes.size(), rest);
    EXPECT_EQ(::lseek(opened.handle, 0, SEEK_CUR),
              static_cast<off_t>(PosixFileSystem::readAheadSize));
    EXPECT_EQ(files.readView(opened.handle, buffer, 1000).bytes.size(), 1000u);
    EXPECT_EQ(::lseek(opened.handle, 0, SEEK_CUR),
              static_cast<off_t>(2 * PosixFileSystem::readAheadSize));
    EXPECT_EQ(files.close(opened.handle), HostError::None);
}

// A file closed with bytes read ahead and not handed out: a pipe that gets its descriptor
// next (a FIFO caller log after a long fchron.cfg) hands out its own bytes, never the
// rest of the file.
TEST_F(PosixFileSystemTest, ReadAheadEndsWithItsFileWhoseDescriptorComesAgain) {
    const std::string config = std::string(20 * 1024, 'c') + "\r\n@X09sysop:Mike Jones\r\n";
    put("fchron.cfg", config);
    const fsys::path fifo = root / "callers.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // does not wait for a reader
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "pipe line\r\n", 11), 11);
    const OpenResult file = files.openForReading(dosRoot + "\\FCHRON.CFG");
    ASSERT_EQ(file.error, HostError::None);
    char buffer[512];
    const ReadView first = files.readView(file.handle, buffer, 16 * 1024);
    ASSERT_EQ(first.bytes.size(), 16u * 1024);  // more than a block left behind
    EXPECT_EQ(files.close(file.handle), HostError::None);
    const OpenResult pipe = files.openForReading(dosRoot + "\\CALLERS.LOG");
    ASSERT_EQ(pipe.error, HostError::None);
    ASSERT_EQ(pipe.handle, file.handle) << "the host gives the lowest free descriptor";
    const ReadView view = files.readView(pipe.handle, buffer, 16 * 1024);
    EXPECT_EQ(view.bytes, "pipe line\r\n");
    EXPECT_EQ(files.close(pipe.handle), HostError::None);
    ::close(writer);
}

// A pipe hands over what has been written so far; nothing is taken from it before it
// is asked for.
TEST_F(PosixFileSystemTest, PipeIsReadAsAsked) {
    const fsys::path fifo = root / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // does not wait for a reader
    ASSERT_GE(writer, 0);
    const std::string bytes(2000, 'p');
    ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const OpenResult opened = files.openForReading(dosRoot + "\\PIPE");
    ASSERT_EQ(opened.error, HostError::None);
    char block[512];
    EXPECT_EQ(files.read(opened.handle, block, sizeof block).count, sizeof block);
    // A view of a block is read into the buffer given, with a request of its size.
    const ReadView view = files.readView(opened.handle, block, 4096);
    EXPECT_EQ(view.bytes.data(), block);
    EXPECT_EQ(view.bytes.size(), sizeof block);
    char rest[4096];
    EXPECT_EQ(::read(writer, rest, sizeof rest),
              static_cast<ssize_t>(bytes.size() - 2 * sizeof block));
    EXPECT_EQ(files.close(opened.handle), HostError::None);
    ::close(writer);
}

TEST_F(PosixFileSystemTest, TerminalIsRawWhileOpenAndRestoredAtClosing) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string dosName = std::string("C:") + ::ptsname(master);  // C:/dev/pts/N
    const OpenResult terminal = files.openForReading(dosName);
    ASSERT_EQ(terminal.error, HostError::None);
    termios before{};
    ASSERT_EQ(::tcgetattr(terminal.handle, &before), 0);
    EXPECT_EQ(files.setRawMode(terminal.handle), HostError::None);
    termios raw{};
    ASSERT_EQ(::tcgetattr(terminal.handle, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(raw.c_iflag & ICRNL, 0u);      // a CR arrives as a CR
    EXPECT_EQ(raw.c_oflag, before.c_oflag);  // read-only: the output side is left alone
    const int observer = ::open(::ptsname(master), O_RDONLY | O_NOCTTY);
    EXPECT_EQ(files.close(terminal.handle), HostError::None);
    termios after{};
    ASSERT_EQ(::tcgetattr(observer, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    ::close(observer);
    ::close(master);
}

}  // namespace
}  // namespace fchron
