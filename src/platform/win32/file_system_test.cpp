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

fsys::path newTemporaryFolder() {
    static int count = 0;
    wchar_t temp[MAX_PATH + 1];
    if (::GetTempPathW(MAX_PATH + 1, temp) == 0) {
        return {};
    }
    return fsys::path(temp) /
           ("fc" + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(++count));
}

// A temporary folder, reached both as drive D: (given as its folder) and, where its
// host path has a DOS form, through the host's own drive.
class Win32FileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fsys::create_directories(root);
        hostRoot = dosNameOf(root);
    }
    void TearDown() override {
        for (const FileHandle handle : checked) {
            drive.close(handle);
        }
        std::error_code ignored;
        fsys::remove_all(root, ignored);
    }

    // A replacement of the file as it stands now: opened for writing (as the run opens
    // and checks it first, and then lets go of it), or none when there is no file of
    // that name yet.
    OpenResult replacing(const std::string& dosName) {
        const OpenResult file = drive.openForWriting(dosName);
        if (file.error != HostError::None) {
            return drive.openForReplacement(dosName, std::nullopt);
        }
        const OpenResult replacement = drive.openForReplacement(dosName, file.handle);
        if (replacement.error == HostError::None) {
            drive.discard(file.handle);
        } else {
            checked.push_back(file.handle);
        }
        return replacement;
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
        const fsys::path path = root / relative;
        fsys::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string hostContents(const std::string& relative) const {
        std::ifstream in(root / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::wstring hostPath(const std::string& relative) const { return (root / relative).wstring(); }
    std::string readAll(const std::string& dosName) { return readAll(dosName, drive); }
    std::string readAll(const std::string& dosName, FileSystem& from) {
        const OpenResult opened = from.openForReading(dosName);
        EXPECT_EQ(opened.error, HostError::None) << dosName;
        if (opened.error != HostError::None) {
            return {};
        }
        std::string bytes;
        char block[512];
        for (TransferResult r; (r = from.read(opened.handle, block, sizeof block)).count > 0;) {
            bytes.append(block, r.count);
        }
        EXPECT_EQ(from.close(opened.handle), HostError::None);
        return bytes;
    }
    void write(const std::string& dosName, const std::string& bytes) {
        const OpenResult opened = drive.openForWriting(dosName);
        ASSERT_EQ(opened.error, HostError::None) << dosName;
        EXPECT_EQ(drive.write(opened.handle, bytes.data(), bytes.size()).count, bytes.size());
        EXPECT_EQ(drive.close(opened.handle), HostError::None);
    }
    std::vector<std::string> entries(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : fsys::directory_iterator(root / relative)) {
            names.push_back(bytesOfWide(entry.path().filename().wstring()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::optional<FileIdentity> identity(const std::string& dosName) {
        const OpenResult opened = drive.openForReading(dosName);
        EXPECT_EQ(opened.error, HostError::None) << dosName;
        const std::optional<FileIdentity> found = drive.identityOf(opened.handle);
        drive.close(opened.handle);
        return found;
    }

    fsys::path root = newTemporaryFolder();
    std::optional<std::string> hostRoot;  // C:\USERS\...\TEMP\FC..., where it has a DOS form
    Win32FileSystem files;
    Win32FileSystem drive{{{'D', bytesOfWide(root.wstring())}}};
    std::vector<FileHandle> checked;  // handles opened by replacing()
    int swaps = 0;
};

TEST_F(Win32FileSystemTest, MixedCaseAndLongHostNamesAreFoundThroughTheirDosForms) {
    put("TriBBS/MWork/Callers.log", "log");
    put("TriBBS/bulletins/upl.txt", "upl");
    put("order/readme.markdown", "long");
    EXPECT_EQ(readAll("D:\\TRIBBS\\MWORK\\CALLERS.LOG"), "log");
    EXPECT_EQ(readAll("D:\\TRIBBS\\\\MWORK\\CALLERS.LOG"), "log");
    EXPECT_EQ(readAll("D:/TRIBBS/MWORK/CALLERS.LOG"), "log");
    EXPECT_EQ(readAll("D:\\TRIBBS\\BULLETIN.S\\UPL.TXT"), "upl");
    EXPECT_EQ(readAll("D:\\ORDER\\README.MAR"), "long");
    if (!hostRoot) {
        GTEST_SKIP() << "the temporary folder's host path has no DOS form";
    }
    EXPECT_EQ(readAll(*hostRoot + "\\TRIBBS\\MWORK\\CALLERS.LOG", files), "log");
}

TEST_F(Win32FileSystemTest, NewFileIsCreatedUnderItsUpperCaseName) {
    put("Bulletin/old.txt", "");
    const OpenResult created = drive.create("D:\\BULLETIN\\UPLOAD.BBS");
    ASSERT_EQ(created.error, HostError::None);
    EXPECT_EQ(drive.write(created.handle, "new", 3).count, 3u);
    EXPECT_EQ(drive.close(created.handle), HostError::None);
    EXPECT_EQ(entries("Bulletin"), (std::vector<std::string>{"UPLOAD.BBS", "old.txt"}));
    EXPECT_EQ(hostContents("Bulletin/UPLOAD.BBS"), "new");
    EXPECT_EQ(drive.openForWriting("D:\\BULLETIN\\OTHER.BBS").error, HostError::NotFound);
}

TEST_F(Win32FileSystemTest, RefusalsAreReportedInDosTerms) {
    put("dir/file.txt", "x");
    EXPECT_EQ(drive.openForReading("D:\\NODIR\\X.TXT").error, HostError::PathNotFound);
    EXPECT_EQ(drive.create("D:\\NODIR\\X.TXT").error, HostError::PathNotFound);
    EXPECT_EQ(drive.openForReading("D:\\DIR\\FILE.TXT\\X").error, HostError::PathNotFound);
    EXPECT_EQ(drive.openForReading("D:\\DIR\\MISSING.TXT").error, HostError::NotFound);
    EXPECT_EQ(drive.openForReading("D:\\DIR").error, HostError::AccessDenied);
    EXPECT_EQ(drive.openForWriting("D:\\DIR").error, HostError::AccessDenied);
    EXPECT_EQ(drive.create("D:\\DIR").error, HostError::AccessDenied);
    EXPECT_EQ(drive.openForReading("D:\\DIR\\*.TXT").error, HostError::NotFound);
    EXPECT_EQ(drive.openForReading("D:\\D*R\\FILE.TXT").error, HostError::PathNotFound);
}

TEST_F(Win32FileSystemTest, ReadOnlyFileIsNotOpenedForWriting) {
    put("readonly.txt", "x");
    ASSERT_TRUE(::SetFileAttributesW(hostPath("readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    const OpenResult opened = drive.openForWriting("D:\\READONLY.TXT");
    if (opened.error == HostError::None) {
        drive.close(opened.handle);
    }
    ::SetFileAttributesW(hostPath("readonly.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    if (opened.error == HostError::None) {
        GTEST_SKIP() << "this host lets a read-only file be written (wine run as root)";
    }
    EXPECT_EQ(opened.error, HostError::AccessDenied);
}

TEST_F(Win32FileSystemTest, ZeroLengthWriteCutsAtThePosition) {
    put("cut.txt", "0123456789");
    const OpenResult opened = drive.openForWriting("D:\\CUT.TXT");
    ASSERT_EQ(opened.error, HostError::None);
    EXPECT_EQ(hostContents("cut.txt"), "0123456789");  // opening does not shorten
    EXPECT_EQ(drive.write(opened.handle, "abc", 3).count, 3u);
    EXPECT_EQ(drive.write(opened.handle, nullptr, 0).error, HostError::None);
    EXPECT_EQ(drive.close(opened.handle), HostError::None);
    EXPECT_EQ(hostContents("cut.txt"), "abc");
}

TEST_F(Win32FileSystemTest, ReplacementBecomesTheFileOnlyAtClosing) {
    put("bbs/upload.bbs", "old bulletin");
    ASSERT_TRUE(::CreateHardLinkW(hostPath("bbs/second.bbs").c_str(),
                                  hostPath("bbs/upload.bbs").c_str(), nullptr));
    const OpenResult replacement = replacing("D:\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_TRUE(drive.isRegularFile(replacement.handle));
    EXPECT_EQ(drive.write(replacement.handle, "new", 3).count, 3u);
    EXPECT_EQ(hostContents("bbs/upload.bbs"), "old bulletin");
    // Meanwhile under a name no DOS name can be.
    const std::vector<std::string> meanwhile = entries("bbs");
    ASSERT_EQ(meanwhile.size(), 3u);
    EXPECT_TRUE(meanwhile[0].starts_with(".upload.bbs.")) << meanwhile[0];
    EXPECT_EQ(drive.close(replacement.handle), HostError::None);
    EXPECT_EQ(hostContents("bbs/upload.bbs"), "new");
    // The file's other name keeps the old file.
    EXPECT_EQ(hostContents("bbs/second.bbs"), "old bulletin");
    EXPECT_EQ(entries("bbs"), (std::vector<std::string>{"second.bbs", "upload.bbs"}));
}

TEST_F(Win32FileSystemTest, DiscardedReplacementLeavesTheFileAndNoTrace) {
    put("bbs/upload.bbs", "old bulletin");
    const OpenResult replacement = replacing("D:\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(drive.write(replacement.handle, "new", 3).count, 3u);
    drive.discard(replacement.handle);
    EXPECT_EQ(hostContents("bbs/upload.bbs"), "old bulletin");
    EXPECT_EQ(entries("bbs"), std::vector<std::string>{"upload.bbs"});
}

TEST_F(Win32FileSystemTest, NewFileByReplacementIsMadeUnderItsUpperCaseName) {
    put("bbs/other.txt", "");
    const OpenResult replacement = replacing("D:\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(drive.write(replacement.handle, "new", 3).count, 3u);
    EXPECT_FALSE(fsys::exists(root / "bbs/UPLOAD.BBS"));
    EXPECT_EQ(drive.close(replacement.handle), HostError::None);
    EXPECT_EQ(entries("bbs"), (std::vector<std::string>{"UPLOAD.BBS", "other.txt"}));
    EXPECT_EQ(hostContents("bbs/UPLOAD.BBS"), "new");
}

// A new file is made only where there is still none: a file there already, or one that
// came while the new one was written, stays.
TEST_F(Win32FileSystemTest, NewFileIsNotMadeOverOneThatCameSinceTheCheck) {
    put("bbs/upload.bbs", "there before");
    EXPECT_EQ(drive.openForReplacement("D:\\BBS\\UPLOAD.BBS", std::nullopt).error,
              HostError::SharingConflict);
    EXPECT_EQ(hostContents("bbs/upload.bbs"), "there before");

    const OpenResult replacement = drive.openForReplacement("D:\\BBS\\NEW.BBS", std::nullopt);
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(drive.write(replacement.handle, "new", 3).count, 3u);
    put("bbs/NEW.BBS", "came meanwhile");
    EXPECT_EQ(drive.close(replacement.handle), HostError::SharingConflict);
    EXPECT_EQ(hostContents("bbs/NEW.BBS"), "came meanwhile");
    EXPECT_EQ(entries("bbs"), (std::vector<std::string>{"NEW.BBS", "upload.bbs"}));
}

// The file checked is the file replaced: another file put in its place between the
// check and the replacement, or while the new one was written, stays as it is.
TEST_F(Win32FileSystemTest, NameThatLeadsElsewhereSinceTheCheckIsNotReplaced) {
    put("bbs/upload.bbs", "old bulletin");
    const OpenResult checkedFile = drive.openForWriting("D:\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(checkedFile.error, HostError::None);
    checked.push_back(checkedFile.handle);
    swapIn("bbs/upload.bbs", "the caller log");
    EXPECT_EQ(drive.openForReplacement("D:\\BBS\\UPLOAD.BBS", checkedFile.handle).error,
              HostError::SharingConflict);
    EXPECT_EQ(hostContents("bbs/upload.bbs"), "the caller log");
    EXPECT_EQ(entries("bbs"), std::vector<std::string>{"upload.bbs"});

    const OpenResult replacement = replacing("D:\\BBS\\UPLOAD.BBS");
    ASSERT_EQ(replacement.error, HostError::None);
    swapIn("bbs/upload.bbs", "another log");
    EXPECT_EQ(drive.close(replacement.handle), HostError::SharingConflict);
    EXPECT_EQ(hostContents("bbs/upload.bbs"), "another log");
    EXPECT_EQ(entries("bbs"), std::vector<std::string>{"upload.bbs"});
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
    EXPECT_EQ(entries("bbs"), std::vector<std::string>{"upload.bbs"});
}

TEST_F(Win32FileSystemTest, EveryNameOfAFileGivesTheSameIdentity) {
    put("log/callers.log", "log");
    put("log/other.log", "log");
    ASSERT_TRUE(::CreateHardLinkW(hostPath("log/hard.log").c_str(),
                                  hostPath("log/callers.log").c_str(), nullptr));
    ASSERT_TRUE(identity("D:\\LOG\\CALLERS.LOG").has_value());
    EXPECT_EQ(identity("D:\\LOG\\callers.log"), identity("D:\\LOG\\CALLERS.LOG"));
    EXPECT_EQ(identity("D:\\LOG\\HARD.LOG"), identity("D:\\LOG\\CALLERS.LOG"));
    EXPECT_NE(identity("D:\\LOG\\OTHER.LOG"), identity("D:\\LOG\\CALLERS.LOG"));
    const HostEntry entry = drive.lookUp("D:\\LOG\\CALLERS.LOG");
    EXPECT_EQ((FileIdentity{entry.device, entry.inode}), identity("D:\\LOG\\HARD.LOG"));
}

// The best answer to a name wins, whatever the order of the folder's entries: the
// exact spelling, then the same letters in another case, then a longer host name
// whose DOS form the name is. A backup with a longer name never stands in for the file.
TEST_F(Win32FileSystemTest, BestHostMatchWins) {
    put("mwork/Callers.logs", "backup");
    put("mwork/callers.log", "log");
    put("tex/REPORT.TEXT", "long");
    put("tex/report.tex", "short");
    put("longer/README.MARKDOWN", "upper");
    EXPECT_EQ(readAll("D:\\MWORK\\CALLERS.LOG"), "log");
    EXPECT_EQ(readAll("D:\\TEX\\REPORT.TEX"), "short");
    EXPECT_EQ(readAll("D:\\LONGER\\README.MAR"), "upper");
    write("D:\\TEX\\REPORT.TEX", "SHORT");
    EXPECT_EQ(hostContents("tex/report.tex"), "SHORT");
    EXPECT_EQ(hostContents("tex/REPORT.TEXT"), "long");
}

// Two entries tied for the best answer make the name ambiguous: a file is not found
// (and a new one is made under the DOS name), a folder on the way is a missing path.
TEST_F(Win32FileSystemTest, TiedHostMatchesAreNotFound) {
    put("dos/report.text", "one");
    put("dos/Report.texts", "two");
    put("folder.text/x.txt", "one");
    put("Folder.texts/x.txt", "two");
    EXPECT_EQ(drive.openForReading("D:\\DOS\\REPORT.TEX").error, HostError::NotFound);
    EXPECT_EQ(drive.openForReading("D:\\FOLDER.TEX\\X.TXT").error, HostError::PathNotFound);
    const HostEntry tie = drive.lookUp("D:\\DOS\\REPORT.TEX");
    EXPECT_EQ(tie.kind, HostEntry::Kind::Missing);
    EXPECT_TRUE(tie.ambiguous);
    EXPECT_EQ(tie.nearMatches, (std::vector<std::string>{"Report.texts", "report.text"}));
    const OpenResult created = drive.create("D:\\DOS\\REPORT.TEX");
    ASSERT_EQ(created.error, HostError::None);
    EXPECT_EQ(drive.close(created.handle), HostError::None);
    EXPECT_EQ(hostContents("dos/REPORT.TEX"), "");
    EXPECT_EQ(hostContents("dos/report.text"), "one");
    EXPECT_EQ(hostContents("dos/Report.texts"), "two");
}

// Each drive given is a host folder; any other letter is the host's own drive. A ".."
// that would climb above a drive's folder is never followed.
TEST_F(Win32FileSystemTest, DrivesAreTheirHostFolders) {
    put("dosbox/c/TriBBS/mwork/callers.log", "c");
    put("dosbox/d/x.txt", "d");
    put("outside.txt", "outside");
    const std::string c = bytesOfWide((root / "dosbox/c").wstring());
    Win32FileSystem drives({{'C', c}, {'D', bytesOfWide((root / "dosbox/d").wstring())}});
    EXPECT_EQ(readAll("C:\\TRIBBS\\MWORK\\CALLERS.LOG", drives), "c");
    EXPECT_EQ(readAll("D:\\X.TXT", drives), "d");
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
    EXPECT_EQ(readAll(std::string{missing} + ":\\TRIBBS\\MWORK\\CALLERS.LOG", given), "c");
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
    EXPECT_EQ(readAll("FCHRON.CFG", files), "cfg");
    EXPECT_EQ(readAll("..\\LOGS\\CALLERS.LOG", files), "log");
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

// What a name leads to, found as opening finds it, with nothing opened or made.
TEST_F(Win32FileSystemTest, LookUpTellsWhereANameLeads) {
    put("tribbs/mwork/callers.log", "0123456789");
    const std::string hostFolder = bytesOfWide(root.wstring());
    const HostEntry log = drive.lookUp("D:\\TRIBBS\\MWORK\\CALLERS.LOG");
    EXPECT_EQ(log.kind, HostEntry::Kind::File);
    EXPECT_EQ(log.hostPath, hostFolder + "\\tribbs\\mwork\\callers.log");
    EXPECT_EQ(log.size, 10u);
    EXPECT_TRUE(log.writable);
    EXPECT_TRUE(log.folderWritable);
    EXPECT_FALSE(log.runsTerminal);
    EXPECT_EQ(log.replacementError, HostError::None);

    const HostEntry folder = drive.lookUp("D:\\TRIBBS ");
    EXPECT_EQ(folder.kind, HostEntry::Kind::Missing);
    EXPECT_EQ(folder.hostPath, hostFolder);
    EXPECT_EQ(folder.missingPart, "TRIBBS ");
    EXPECT_EQ(folder.nearMatches, std::vector<std::string>{"tribbs"});
    EXPECT_FALSE(folder.ambiguous);

    const HostEntry deeper = drive.lookUp("D:\\TRIBBS\\NOWHERE\\CALLERS.LOG");
    EXPECT_EQ(deeper.hostPath, hostFolder + "\\tribbs");
    EXPECT_EQ(deeper.missingPart, "NOWHERE");
    EXPECT_FALSE(deeper.folderExists);

    const HostEntry fresh = drive.lookUp("D:\\TRIBBS\\UPLOAD.BBS");
    EXPECT_EQ(fresh.kind, HostEntry::Kind::Missing);
    EXPECT_TRUE(fresh.folderExists);
    EXPECT_TRUE(fresh.folderWritable);

    const HostEntry notFolder = drive.lookUp("D:\\TRIBBS\\MWORK\\CALLERS.LOG\\X");
    EXPECT_EQ(notFolder.hostPath, log.hostPath);
    EXPECT_EQ(notFolder.missingPart, "");

    EXPECT_EQ(drive.lookUp("D:\\TRIBBS").kind, HostEntry::Kind::Folder);
    EXPECT_EQ(drive.lookUp("D:\\").kind, HostEntry::Kind::Folder);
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

TEST_F(Win32FileSystemTest, RegularFileIsReadAheadAndHandedOutUnchanged) {
    std::string bytes(2 * Win32FileSystem::readAheadSize + 1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i % 253);
    }
    put("big.log", bytes);
    const OpenResult opened = drive.openForReading("D:\\BIG.LOG");
    ASSERT_EQ(opened.error, HostError::None);
    char first[512];
    ASSERT_EQ(drive.read(opened.handle, first, sizeof first).count, sizeof first);
    EXPECT_EQ(std::string_view(first, sizeof first), std::string_view(bytes).substr(0, 512));
    // The rest of the piece is handed out where it lies, not copied into the buffer.
    char buffer[512];
    const std::size_t rest = Win32FileSystem::readAheadSize - sizeof first;
    const ReadView readAhead = drive.readView(opened.handle, buffer, 2 * rest);
    EXPECT_EQ(readAhead.error, HostError::None);
    EXPECT_NE(readAhead.bytes.data(), buffer);
    EXPECT_EQ(readAhead.bytes, std::string_view(bytes).substr(sizeof first, rest));
    // With none left, the next piece is read.
    const ReadView next = drive.readView(opened.handle, buffer, 1000);
    EXPECT_EQ(next.bytes, std::string_view(bytes).substr(Win32FileSystem::readAheadSize, 1000));
    EXPECT_EQ(drive.close(opened.handle), HostError::None);
    EXPECT_EQ(readAll("D:\\BIG.LOG"), bytes);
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
