/*
 * Runs PosixFileSystem against real host files, pipes and terminals. The fixture makes a fresh
 * folder under /tmp for each test; the tests lay out files there by host name, then open them by
 * upper-case drive C: name and compare the bytes or the HostError that comes back. Written results
 * are read back by host path, past the class being tested. A handle is the host's own descriptor,
 * so some tests also pass it straight to lseek or tcgetattr. Open, transfer and close must succeed
 * in that order.
 */
#include "platform/posix_file_system.h"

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
#include <string>

namespace fchron {
namespace {

namespace fsys = std::filesystem;

// Changes ASCII letters only, whatever the locale; 32 is the distance from 'a' to 'A'. Digits,
// dots and slashes stay as they are.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return s;
}

// A temporary tree under /tmp, reached as drive C: names through the host's root.
class PosixFileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the six X's in place. The name comes to eight
        // characters, so it fits a DOS name without being shortened.
        char pattern[] = "/tmp/fcXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        dosRoot = "C:\\TMP\\" + upper(root.filename().string());
    }
    void TearDown() override { fsys::remove_all(root); }

    void put(const std::string& relative, const std::string& bytes) {
        const fsys::path path = root / relative;
        fsys::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a test opens it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Takes the exact host spelling, so it also proves under which letter case a file was created.
    std::string hostContents(const std::string& relative) const {
        std::ifstream in(root / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The whole file read through a handle opened for reading.
    std::string readAll(const std::string& dosName) {
        const OpenResult opened = files.openForReading(dosName);
        EXPECT_EQ(opened.error, HostError::None) << dosName;
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed open is
        // recorded above and leaves here before the handle is read.
        if (opened.error != HostError::None) {
            return {};
        }
        std::string bytes;
        char block[512];
        // A block shorter than 512 bytes does not end the loop; only a count of 0 does.
        for (TransferResult r; (r = files.read(opened.handle, block, sizeof block)).count > 0;) {
            bytes.append(block, r.count);
        }
        EXPECT_EQ(files.close(opened.handle), HostError::None);
        return bytes;
    }

    fsys::path root;
    std::string dosRoot;  // C:\TMP\FC...
    PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, MixedCaseAndLongHostNamesAreFoundThroughTheirDosForms) {
    put("TriBBS/MWork/Callers.log", "log");
    put("TriBBS/bulletins/upl.txt", "upl");
    put("order/data.txt", "lower");
    // Both names match DATA.TXT when case is ignored. 'D' (0x44) sorts before 'd' (0x64), so
    // Data.txt is expected although it was written second.
    put("order/Data.txt", "mixed");
    put("order/readme.markdown", "long");
    put("exact/data.txt", "lower");
    put("exact/DATA.TXT", "exact");
    EXPECT_EQ(readAll(dosRoot + "\\TRIBBS\\MWORK\\CALLERS.LOG"), "log");
    // The doubled separator makes an empty component, which must be skipped.
    EXPECT_EQ(readAll(dosRoot + "\\TRIBBS\\\\MWORK\\CALLERS.LOG"), "log");
    // "bulletins" has nine letters: the first eight make the name and the ninth becomes the
    // extension, giving BULLETIN.S.
    EXPECT_EQ(readAll(dosRoot + "\\TRIBBS\\BULLETIN.S\\UPL.TXT"), "upl");
    EXPECT_EQ(readAll(dosRoot + "\\ORDER\\README.MAR"), "long");
    EXPECT_EQ(readAll(dosRoot + "\\ORDER\\DATA.TXT"), "mixed");  // first in byte order
    EXPECT_EQ(readAll(dosRoot + "\\EXACT\\DATA.TXT"), "exact");
    // A host-style path as the resolver hands it on.
    EXPECT_EQ(readAll("C:" + upper(root.string()) + "/TRIBBS/MWORK/CALLERS.LOG"), "log");
}

TEST_F(PosixFileSystemTest, NewFileIsCreatedUnderItsUpperCaseName) {
    put("Bulletin/old.txt", "");
    const OpenResult created = files.create(dosRoot + "\\BULLETIN\\UPLOAD.BBS");
    ASSERT_EQ(created.error, HostError::None);
    EXPECT_EQ(files.write(created.handle, "new", 3).count, 3u);
    EXPECT_EQ(files.close(created.handle), HostError::None);
    // The existing folder keeps its host spelling; only the new file takes the upper-case name.
    EXPECT_EQ(hostContents("Bulletin/UPLOAD.BBS"), "new");
    // Opening for writing finds existing files only; making one is left to create.
    EXPECT_EQ(files.openForWriting(dosRoot + "\\BULLETIN\\OTHER.BBS").error, HostError::NotFound);
}

TEST_F(PosixFileSystemTest, RefusalsAreReportedInDosTerms) {
    put("dir/file.txt", "x");
    put("readonly.txt", "x");
    ::chmod((root / "readonly.txt").c_str(), 0444);
    const std::string dir = dosRoot + "\\DIR";
    // A missing or unusable folder on the way gives PathNotFound, while a missing last component
    // in a folder that exists gives NotFound.
    EXPECT_EQ(files.openForReading(dosRoot + "\\NODIR\\X.TXT").error, HostError::PathNotFound);
    EXPECT_EQ(files.create(dosRoot + "\\NODIR\\X.TXT").error, HostError::PathNotFound);
    // FILE.TXT exists but is no folder, so nothing can be looked up below it.
    EXPECT_EQ(files.openForReading(dir + "\\FILE.TXT\\X").error, HostError::PathNotFound);
    EXPECT_EQ(files.openForReading(dir + "\\MISSING.TXT").error, HostError::NotFound);
    EXPECT_EQ(files.openForReading(dir).error, HostError::AccessDenied);
    EXPECT_EQ(files.openForWriting(dir).error, HostError::AccessDenied);
    EXPECT_EQ(files.create(dir).error, HostError::AccessDenied);
    EXPECT_EQ(files.openForReading("D:\\TMP\\X.TXT").error, HostError::PathNotFound);
    if (::geteuid() != 0) {  // root writes to read-only files
        EXPECT_EQ(files.openForWriting(dosRoot + "\\READONLY.TXT").error, HostError::AccessDenied);
    }
}

TEST_F(PosixFileSystemTest, ZeroLengthWriteCutsAtThePosition) {
    put("cut.txt", "0123456789");
    const OpenResult opened = files.openForWriting(dosRoot + "\\CUT.TXT");
    ASSERT_EQ(opened.error, HostError::None);
    EXPECT_EQ(hostContents("cut.txt"), "0123456789");  // opening does not shorten
    EXPECT_EQ(files.write(opened.handle, "abc", 3).count, 3u);
    // The position is 3 after "abc", so the empty write cuts the ten bytes to three. Without it
    // the file would end as "abc3456789".
    EXPECT_EQ(files.write(opened.handle, nullptr, 0).error, HostError::None);
    EXPECT_EQ(files.close(opened.handle), HostError::None);
    EXPECT_EQ(hostContents("cut.txt"), "abc");
}

TEST_F(PosixFileSystemTest, DriveCIsTheWorkingDirectoryAndOtherDrivesDoNotExist) {
    // The expected form has no drive and no leading separator, and keeps the host's letter case:
    // /home/me becomes home\me.
    std::string expected = fsys::current_path().string().substr(1);
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(files.currentDirectory('C'), expected);
    EXPECT_EQ(files.currentDrive(), 'C');
    EXPECT_EQ(files.currentDirectory('D'), std::nullopt);
}

TEST_F(PosixFileSystemTest, CharacterDevicesAreRecognised) {
    const OpenResult null = files.openForWriting("C:\\DEV\\NULL");
    ASSERT_EQ(null.error, HostError::None);
    EXPECT_TRUE(files.isCharacterDevice(null.handle));
    // Raw mode on a device that is no terminal succeeds and changes nothing that closing must give
    // back.
    EXPECT_EQ(files.setRawMode(null.handle), HostError::None);
    EXPECT_EQ(files.write(null.handle, nullptr, 0).error, HostError::None);  // nothing to cut
    EXPECT_EQ(files.close(null.handle), HostError::None);
    put("plain.txt", "x");
    const OpenResult plain = files.openForReading(dosRoot + "\\PLAIN.TXT");
    ASSERT_EQ(plain.error, HostError::None);
    EXPECT_FALSE(files.isCharacterDevice(plain.handle));
    EXPECT_EQ(files.close(plain.handle), HostError::None);
}

TEST_F(PosixFileSystemTest, RegularFileIsReadAheadAndHandedOutUnchanged) {
    // Two whole pieces and a short third, so reading crosses piece boundaries and ends inside a
    // piece.
    std::string bytes(2 * PosixFileSystem::readAheadSize + 1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 253 shares no factor with 512, so neighbouring blocks differ (512 % 253 is 6) and a
        // repeated or skipped block shows.
        bytes[i] = static_cast<char>(i % 253);
    }
    put("big.log", bytes);
    const OpenResult opened = files.openForReading(dosRoot + "\\BIG.LOG");
    ASSERT_EQ(opened.error, HostError::None);
    char first[512];
    ASSERT_EQ(files.read(opened.handle, first, sizeof first).count, sizeof first);
    // One request took a whole piece from the host.
    EXPECT_EQ(::lseek(opened.handle, 0, SEEK_CUR),
              static_cast<off_t>(PosixFileSystem::readAheadSize));
    EXPECT_EQ(files.close(opened.handle), HostError::None);
    EXPECT_EQ(readAll(dosRoot + "\\BIG.LOG"), bytes);
}

// A pipe hands over what has been written so far; nothing is taken from it before it
// is asked for.
TEST_F(PosixFileSystemTest, PipeIsReadAsAsked) {
    const fsys::path fifo = root / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening both ways also keeps a writer present, so openForReading below does not block.
    // O_NONBLOCK keeps the later read on this descriptor from hanging if the pipe is empty.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // does not wait for a reader
    ASSERT_GE(writer, 0);
    const std::string bytes(2000, 'p');
    ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const OpenResult opened = files.openForReading(dosRoot + "\\PIPE");
    ASSERT_EQ(opened.error, HostError::None);
    char block[512];
    EXPECT_EQ(files.read(opened.handle, block, sizeof block).count, sizeof block);
    char rest[4096];
    // 2000 - 512 = 1488 bytes must still be in the pipe; reading ahead would have left fewer.
    EXPECT_EQ(::read(writer, rest, sizeof rest), static_cast<ssize_t>(bytes.size() - sizeof block));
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
    // Must be taken before setRawMode, as it is the reference for both the raw and the restored
    // settings.
    ASSERT_EQ(::tcgetattr(terminal.handle, &before), 0);
    EXPECT_EQ(files.setRawMode(terminal.handle), HostError::None);
    termios raw{};
    ASSERT_EQ(::tcgetattr(terminal.handle, &raw), 0);
    // Without these, input arrives byte by byte instead of line by line and is not echoed.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(raw.c_iflag & ICRNL, 0u);      // a CR arrives as a CR
    EXPECT_EQ(raw.c_oflag, before.c_oflag);  // read-only: the output side is left alone
    // The settings belong to the terminal, not to one descriptor. This second one is opened before
    // the close so that they can still be read once the handle is gone.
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
