#include "platform/win32/file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_name.h"
#include "platform/testing/file_steps.h"
#include "platform/testing/scratch_folder.h"
#include "platform/win32/wide_text.h"

namespace fchron {
namespace {

namespace fsys = std::filesystem;

// A drive letter that is no drive of the host, or 0 when every letter is one.
char missingDrive() {
    const DWORD drives = ::GetLogicalDrives();
    for (char letter = 'Z'; letter >= 'D'; --letter) {
        if ((drives & (1u << (letter - 'A'))) == 0) {
            return letter;
        }
    }
    return 0;
}

// The DOS name of a host path whose every component has a DOS form, else nullopt.
std::optional<std::string> dosNameOf(const fsys::path& path) {
    const std::string text = bytesOfWide(path.wstring());
    if (text.size() < 3 || text[1] != ':') {
        return std::nullopt;
    }
    std::string name{upperAscii(text[0]), ':'};
    for (const fsys::path& part : path.relative_path()) {
        const std::optional<std::string> form = dosFormOf(bytesOfWide(part.wstring()));
        if (!form) {
            return std::nullopt;
        }
        name += "\\" + *form;
    }
    return name;
}

// A temporary folder, reached both as drive D: (given as its folder) and, where its
// host path has a DOS form, through the host's own drive.
class Win32FileSystemTest : public ::testing::Test {
  protected:
    ~Win32FileSystemTest() override {
        for (const FileHandle handle : checked) {
            drive.close(handle);
        }
    }

    OpenResult replacing(const std::string& dosName) {
        return fchron::replacing(drive, dosName, checked);
    }
    // Another file put in the place of one, which may be open: the old one is moved
    // away, since Windows renames nothing over an open file.
    void swapIn(const std::string& relative, const std::string& bytes) {
        put("swap", bytes);
        const std::string away = "gone" + std::to_string(++swaps);
        ASSERT_TRUE(::MoveFileExW(hostPath(relative).c_str(), hostPath(away).c_str(), 0));
        ASSERT_TRUE(::MoveFileExW(hostPath("swap").c_str(), hostPath(relative).c_str(), 0));
    }

    void put(const std::string& relative, const std::string& bytes) {
        scratch.put(relative, bytes);
    }
    std::string hostContents(const std::string& relative) const {
        return scratch.contents(relative);
    }
    std::wstring hostPath(const std::string& relative) const { return (root / relative).wstring(); }
    std::optional<FileIdentity> identity(const std::string& dosName) {
        return identityOpened(drive, dosName);
    }

    ScratchFolder scratch;
    const fsys::path& root = scratch.root();
    // C:\USERS\...\TEMP\FC..., where it has a DOS form
    const std::optional<std::string> hostRoot = dosNameOf(root);
    Win32FileSystem files;
    Win32FileSystem drive{{{'D', bytesOfWide(root.wstring())}}};
    std::vector<FileHandle> checked;  // handles opened by replacing()
    int swaps = 0;
};

// A folder of the host's own drive is reached through that drive's letter.
TEST_F(Win32FileSystemTest, HostDriveIsReachedByItsLetter) {
    put("TriBBS/MWork/Callers.log", "log");
    if (!hostRoot) {
        GTEST_SKIP() << "the temporary folder's host path has no DOS form";
    }
    EXPECT_EQ(fchron::readAll(files, *hostRoot + "\\TRIBBS\\MWORK\\CALLERS.LOG"), "log");
}

// A wildcard is a pattern to Windows' listing calls, never part of a name.
TEST_F(Win32FileSystemTest, NameWithAWildcardIsNotFound) {
    put("dir/file.txt", "x");
    EXPECT_EQ(drive.openForReading("D:\\DIR\\*.TXT").error, HostError::NotFound);
    EXPECT_EQ(drive.openForReading("D:\\D*R\\FILE.TXT").error, HostError::PathNotFound);
}

TEST_F(Win32FileSystemTest, ReadOnlyFileIsNotOpenedForWriting) {
    put("readonly.txt", "x");
    ASSERT_TRUE(::SetFileAttributesW(hostPath("readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // The host itself is asked first: whether it refuses such a file at all is the
    // environment's, whether the program passes the refusal on is the test's.
    const HANDLE direct = ::CreateFileW(hostPath("readonly.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool hostRefuses = direct == INVALID_HANDLE_VALUE;
    if (!hostRefuses) {
        ::CloseHandle(direct);
    }
    const OpenResult opened = drive.openForWriting("D:\\READONLY.TXT");
    if (opened.error == HostError::None) {
        drive.close(opened.handle);
    }
    ::SetFileAttributesW(hostPath("readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!hostRefuses) {
        GTEST_SKIP() << "this host lets a read-only file be written (wine run as root)";
    }
    EXPECT_EQ(opened.error, HostError::AccessDenied);
}

// The replacement is a new file: another name of the old one keeps the old one.
TEST_F(Win32FileSystemTest, ReplacementLeavesTheOldFileToItsOtherNames) {
    put("bbs/upload.bbs", "old bulletin");
    ASSERT_TRUE(::CreateHardLinkW(hostPath("bbs/second.bbs").c_str(),
                                  hostPath("bbs/upload.bbs").c_str(), nullptr));
    const OpenResult replacement = replacing("D:\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(drive.write(replacement.handle, "new", 3).count, 3u);
    // Meanwhile under a name no DOS name can be.
    const std::vector<std::string> meanwhile = scratch.entries("bbs");
    ASSERT_EQ(meanwhile.size(), 3u);
    EXPECT_TRUE(meanwhile[0].starts_with(".upload.bbs.")) << meanwhile[0];
    EXPECT_EQ(drive.close(replacement.handle), HostError::None);
    EXPECT_EQ(hostContents("bbs/upload.bbs"), "new");
    EXPECT_EQ(hostContents("bbs/second.bbs"), "old bulletin");
    EXPECT_EQ(scratch.entries("bbs"), (std::vector<std::string>{"second.bbs", "upload.bbs"}));
}

// A new file is made only where there is still none: one that came while the new one
// was written stays. (POSIX hosts replace a regular file that came meanwhile.)
TEST_F(Win32FileSystemTest, NewFileIsNotMadeOverOneThatCameWhileItWasWritten) {
    put("bbs/upload.bbs", "there before");
    const OpenResult made = drive.openForReplacement("D:\\BBS\\NEW.BBS", std::nullopt);
    ASSERT_EQ(made.error, HostError::None);
    EXPECT_EQ(drive.write(made.handle, "new", 3).count, 3u);
    put("bbs/NEW.BBS", "came meanwhile");
    EXPECT_EQ(drive.close(made.handle), HostError::SharingConflict);
    EXPECT_EQ(hostContents("bbs/NEW.BBS"), "came meanwhile");
    EXPECT_EQ(scratch.entries("bbs"), (std::vector<std::string>{"NEW.BBS", "upload.bbs"}));
}

// The file checked is the file replaced: another file put in its place while the new
// one was written stays as it is. (POSIX hosts replace a regular file put there.)
TEST_F(Win32FileSystemTest, FilePutInThePlaceWhileTheNewOneWasWrittenStays) {
    put("bbs/upload.bbs", "old bulletin");
    const OpenResult replacement = replacing("D:\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(replacement.error, HostError::None);
    swapIn("bbs/upload.bbs", "another log");
    EXPECT_EQ(drive.close(replacement.handle), HostError::SharingConflict);
    EXPECT_EQ(hostContents("bbs/upload.bbs"), "another log");
    EXPECT_EQ(scratch.entries("bbs"), std::vector<std::string>{"upload.bbs"});
}

// The BBS showing the bulletin holds it open without letting it be deleted: it can
// only be written in place.
TEST_F(Win32FileSystemTest, FileHeldOpenByAnotherIsReplacedInPlaceOnly) {
    put("bbs/upload.bbs", "old bulletin");
    const HANDLE held = ::CreateFileW(hostPath("bbs/upload.bbs").c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(replacing("D:\\BBS\\UPLOAD.BBS").error, HostError::AccessDenied);
    ::CloseHandle(held);
    EXPECT_EQ(hostContents("bbs/upload.bbs"), "old bulletin");
    EXPECT_EQ(scratch.entries("bbs"), std::vector<std::string>{"upload.bbs"});
}

TEST_F(Win32FileSystemTest, EveryLinkToAFileGivesTheSameIdentity) {
    put("log/callers.log", "log");
    put("log/other.log", "log");
    ASSERT_TRUE(::CreateHardLinkW(hostPath("log/hard.log").c_str(),
                                  hostPath("log/callers.log").c_str(), nullptr));
    ASSERT_TRUE(identity("D:\\LOG\\CALLERS.LOG").has_value());
    EXPECT_EQ(identity("D:\\LOG\\HARD.LOG"), identity("D:\\LOG\\CALLERS.LOG"));
    EXPECT_NE(identity("D:\\LOG\\OTHER.LOG"), identity("D:\\LOG\\HARD.LOG"));
    const HostEntry entry = drive.lookUp("D:\\LOG\\CALLERS.LOG");
    EXPECT_EQ((FileIdentity{entry.device, entry.inode}), identity("D:\\LOG\\HARD.LOG"));
}

// Each drive given is a host folder; any other letter is the host's own drive. A ".."
// that would climb above a drive's folder is never followed.
TEST_F(Win32FileSystemTest, DrivesAreTheirHostFolders) {
    put("dosbox/c/TriBBS/mwork/callers.log", "c");
    put("dosbox/d/x.txt", "d");
    put("outside.txt", "outside");
    const std::string c = bytesOfWide((root / "dosbox/c").wstring());
    Win32FileSystem drives({{'C', c}, {'D', bytesOfWide((root / "dosbox/d").wstring())}});
    EXPECT_EQ(fchron::readAll(drives, "C:\\TRIBBS\\MWORK\\CALLERS.LOG"), "c");
    EXPECT_EQ(fchron::readAll(drives, "D:\\X.TXT"), "d");
    EXPECT_EQ(drives.openForReading("D:\\..\\..\\OUTSIDE.TXT").error, HostError::PathNotFound);
    EXPECT_EQ(drives.currentDirectory('D'), "");
    EXPECT_EQ(drives.lookUp("C:\\TRIBBS").hostPath, c + "\\TriBBS");
    EXPECT_EQ(files.currentDirectory('C'), "");
    const char missing = missingDrive();
    if (missing == 0) {
        GTEST_SKIP() << "every drive letter is taken";
    }
    const std::string other = std::string{missing} + ":\\X.TXT";
    EXPECT_EQ(files.openForReading(other).error, HostError::PathNotFound);
    EXPECT_EQ(files.create(other).error, HostError::PathNotFound);
    EXPECT_EQ(files.currentDirectory(missing), std::nullopt);
    EXPECT_EQ(files.lookUp(other).kind, HostEntry::Kind::NoSuchDrive);
    Win32FileSystem given({{missing, c}});
    EXPECT_EQ(given.currentDirectory(missing), "");
    EXPECT_EQ(fchron::readAll(given, std::string{missing} + ":\\TRIBBS\\MWORK\\CALLERS.LOG"), "c");
}

TEST_F(Win32FileSystemTest, HostFolderIsAbsoluteWithoutTrailingSeparator) {
    put("dosbox/c/x.txt", "c");
    const std::string folder = bytesOfWide((root / "dosbox" / "c").wstring());
    EXPECT_EQ(hostFolderOf(folder + "\\"), folder);
    EXPECT_EQ(hostFolderOf(folder + "\\.\\"), folder);
    EXPECT_EQ(hostFolderOf(folder + "\\x.txt"), std::nullopt);
    EXPECT_EQ(hostFolderOf(folder + "\\nowhere"), std::nullopt);
    EXPECT_EQ(hostFolderOf(""), std::nullopt);
    EXPECT_EQ(hostFolderOf("C:\\"), "C:\\");
    EXPECT_EQ(hostFolderOf("c:/"), "c:\\");
    const fsys::path before = fsys::current_path();
    fsys::current_path(root / "dosbox");
    EXPECT_EQ(hostFolderOf("c"), folder);
    fsys::current_path(before);
}

// Relative names start at the working folder itself: its host path is not a DOS path
// and is never parsed as one, however long it is or whatever it holds.
TEST_F(Win32FileSystemTest, RelativeNamesStartAtTheWorkingFolder) {
    const std::string odd = "a folder with a long name+a.b.c";
    put(odd + "/run/fchron.cfg", "cfg");
    put(odd + "/logs/callers.log", "log");
    const fsys::path before = fsys::current_path();
    fsys::current_path(root / odd / "run");
    const char current = upperAscii(bytesOfWide(root.wstring())[0]);
    EXPECT_EQ(files.currentDrive(), current);
    EXPECT_TRUE(files.relativeToWorkingFolder(current));
    EXPECT_FALSE(files.relativeToWorkingFolder(current == 'Q' ? 'R' : 'Q'));
    EXPECT_EQ(fchron::readAll(files, "FCHRON.CFG"), "cfg");
    EXPECT_EQ(fchron::readAll(files, "..\\LOGS\\CALLERS.LOG"), "log");
    EXPECT_EQ(files.lookUp("FCHRON.CFG").hostPath,
              bytesOfWide((root / odd / "run").wstring()) + "\\fchron.cfg");
    const OpenResult created = files.create("UPLOAD.BBS");
    ASSERT_EQ(created.error, HostError::None);
    EXPECT_EQ(files.close(created.handle), HostError::None);
    // The floor of a drive given as a folder that holds the working folder.
    Win32FileSystem given({{current, bytesOfWide(root.wstring())}});
    EXPECT_EQ(given.workingFolderDepth(current), 2u);
    Win32FileSystem elsewhere({{current, bytesOfWide((root / odd / "logs").wstring())}});
    EXPECT_EQ(elsewhere.workingFolderDepth(current), 0u);
    fsys::current_path(before);
    EXPECT_TRUE(fsys::exists(root / odd / "run/UPLOAD.BBS"));
}

// NUL, one of Windows' own device names, opens as the null device in any folder.
TEST_F(Win32FileSystemTest, CharacterDevicesAreRecognised) {
    const OpenResult null = drive.create("D:\\NUL");
    ASSERT_EQ(null.error, HostError::None);
    EXPECT_TRUE(drive.isCharacterDevice(null.handle));
    EXPECT_FALSE(drive.isRegularFile(null.handle));
    EXPECT_TRUE(drive.readMayWait(null.handle));
    EXPECT_EQ(drive.setRawMode(null.handle), HostError::None);
    EXPECT_EQ(drive.write(null.handle, nullptr, 0).error, HostError::None);  // nothing to cut
    EXPECT_EQ(drive.write(null.handle, "x", 1).count, 1u);
    EXPECT_EQ(drive.close(null.handle), HostError::None);
    EXPECT_FALSE(fsys::exists(root / "NUL.txt"));
    put("plain.txt", "x");
    const OpenResult plain = drive.openForReading("D:\\PLAIN.TXT");
    ASSERT_EQ(plain.error, HostError::None);
    EXPECT_FALSE(drive.isCharacterDevice(plain.handle));
    EXPECT_TRUE(drive.isRegularFile(plain.handle));
    EXPECT_FALSE(drive.readMayWait(plain.handle));
    EXPECT_EQ(drive.close(plain.handle), HostError::None);
}

// A port or printer the host lacks is an unknown unit; one it has opens as a device.
TEST_F(Win32FileSystemTest, DevicesOpenOrAreUnknownUnits) {
    for (const HostDevice device : {HostDevice::Serial1, HostDevice::Serial2, HostDevice::Printer1,
                                    HostDevice::Printer2, HostDevice::Printer3}) {
        const OpenResult opened = drive.openDevice(device, DeviceDirection::Output);
        if (opened.error == HostError::None) {
            EXPECT_TRUE(drive.isCharacterDevice(opened.handle));
            EXPECT_EQ(drive.close(opened.handle), HostError::None);
        } else {
            EXPECT_EQ(opened.error, HostError::UnknownUnit) << static_cast<int>(device);
        }
    }
    EXPECT_EQ(drive.openDevice(HostDevice::Keyboard, DeviceDirection::Output).error,
              HostError::UnknownUnit);
    EXPECT_EQ(drive.openDevice(HostDevice::ConsoleOut, DeviceDirection::Input).error,
              HostError::UnknownUnit);
    const OpenResult out = drive.openDevice(HostDevice::ConsoleOut, DeviceDirection::Output);
    ASSERT_EQ(out.error, HostError::None);
    EXPECT_EQ(drive.close(out.handle), HostError::None);
    DWORD mode = 0;
    const bool console = ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    const OpenResult keyboard = drive.openDevice(HostDevice::Keyboard, DeviceDirection::Input);
    EXPECT_EQ(keyboard.error, console ? HostError::None : HostError::UnknownUnit);
    if (keyboard.error == HostError::None) {
        EXPECT_TRUE(drive.isCharacterDevice(keyboard.handle));
        EXPECT_EQ(drive.close(keyboard.handle), HostError::None);
    }
}

// The program's file handles are small numbers, whatever Windows' handles are.
TEST_F(Win32FileSystemTest, HandlesAreSmallNumbersFreedAtClosing) {
    put("a.txt", "a");
    const OpenResult a = drive.openForReading("D:\\A.TXT");
    const OpenResult b = drive.openForReading("D:\\A.TXT");
    ASSERT_EQ(a.error, HostError::None);
    ASSERT_EQ(b.error, HostError::None);
    EXPECT_EQ(a.handle, 0);
    EXPECT_EQ(b.handle, 1);
    EXPECT_EQ(drive.close(a.handle), HostError::None);
    EXPECT_NE(drive.close(a.handle), HostError::None);  // closed already
    const OpenResult c = drive.openForReading("D:\\A.TXT");
    EXPECT_EQ(c.handle, 0);
    char byte = 0;
    EXPECT_EQ(drive.read(42, &byte, 1).error, HostError::Other);
    drive.close(b.handle);
    drive.close(c.handle);
}

}  // namespace
}  // namespace fchron
