// What every file system promises the DOS side, held to one body a promise: run on the
// host this build is for (in a scratch folder given as drive D:) and on the in-memory
// store, where it keeps the same promise.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/testing/file_steps.h"
#include "platform/testing/scratch_drives.h"

namespace fchron {
namespace {

// Checks one set of promises against each drive type in ScratchDrives. A test lays out files
// through `scratch` under host names, acts through `files` under DOS names, then mostly looks at
// the result through `scratch` again, so a mistake in the name mapping cannot hide itself by being
// made twice. Handles on files checked before a replacement gather in `checked` and stay open
// until the fixture goes. The base class depends on the template parameter, which is why test
// bodies reach its members through `this->`.
template <typename Scratch>
class FileSystemContract : public ::testing::Test {
  protected:
    // Runs after the test body even when an ASSERT left it early, and before the members are
    // destroyed, so `files` can still take the requests. What close reports is ignored here.
    ~FileSystemContract() override {
        for (const FileHandle handle : checked) {
            files.close(handle);
        }
    }

    // A DOS name on the scratch drive: "\TRIBBS\MWORK" -> "D:\TRIBBS\MWORK".
    std::string dos(const std::string& name) const { return scratch.drive() + name; }

    // The `fchron::` is needed: this member hides the free function of the same name, and an
    // unqualified call would find only the member.
    std::string readAll(const std::string& dosName) { return fchron::readAll(files, dosName); }
    // The file must exist already, and opening does not shorten it: bytes shorter than the old
    // content leave its tail in place. A failed ASSERT returns from this helper alone, and the
    // calling test goes on.
    void write(const std::string& dosName, const std::string& bytes) {
        const OpenResult opened = files.openForWriting(dosName);
        ASSERT_EQ(opened.error, HostError::None) << dosName;
        EXPECT_EQ(files.write(opened.handle, bytes.data(), bytes.size()).count, bytes.size());
        EXPECT_EQ(files.close(opened.handle), HostError::None);
    }
    std::optional<FileIdentity> identity(const std::string& dosName) {
        return identityOpened(files, dosName);
    }
    // Hands over the fixture's own list, so the handle on the checked file is still open while the
    // replacement is written and closed.
    OpenResult replacing(const std::string& dosName) {
        return fchron::replacing(files, dosName, checked);
    }
    // Whether the scratch folder can hold two names that differ in letter case alone.
    bool holdsNamesDifferingInCase() {
        // Where the host folds letter case, the second put lands on the first file and the folder
        // lists one entry instead of two.
        scratch.put("case/a", "");
        scratch.put("case/A", "");
        return scratch.entries("case").size() == 2;
    }

    // Must stay declared before `files`, which is bound to the file system this object hands out.
    // Members are destroyed in reverse order, so the drive outlives the reference and the list.
    Scratch scratch;
    FileSystem& files = scratch.files();
    std::vector<FileHandle> checked;  // handles opened by replacing()
};

// Has to stand before the first TYPED_TEST of the suite. Every test below is then instantiated
// once for each type in the list.
TYPED_TEST_SUITE(FileSystemContract, ScratchDrives, ScratchDriveNames);

TYPED_TEST(FileSystemContract, MixedCaseAndLongHostNamesAreFoundThroughTheirDosForms) {
    this->scratch.put("TriBBS/MWork/Callers.log", "log");
    this->scratch.put("TriBBS/bulletins/upl.txt", "upl");
    this->scratch.put("order/readme.markdown", "long");
    EXPECT_EQ(this->readAll(this->dos("\\TRIBBS\\MWORK\\CALLERS.LOG")), "log");
    EXPECT_EQ(this->readAll(this->dos("\\TRIBBS\\\\MWORK\\CALLERS.LOG")), "log");
    EXPECT_EQ(this->readAll(this->dos("/TRIBBS/MWORK/CALLERS.LOG")), "log");
    // The DOS form breaks a long name after eight letters: "bulletins" has nine and no extension,
    // so its last letter becomes the extension, BULLETIN.S. In the next case the extension is cut
    // to three letters, and "readme.markdown" answers README.MAR.
    EXPECT_EQ(this->readAll(this->dos("\\TRIBBS\\BULLETIN.S\\UPL.TXT")), "upl");
    EXPECT_EQ(this->readAll(this->dos("\\ORDER\\README.MAR")), "long");
}

TYPED_TEST(FileSystemContract, NewFileIsCreatedUnderItsUpperCaseName) {
    this->scratch.put("Bulletin/old.txt", "");
    const OpenResult created = this->files.create(this->dos("\\BULLETIN\\UPLOAD.BBS"));
    ASSERT_EQ(created.error, HostError::None);
    EXPECT_EQ(this->files.write(created.handle, "new", 3).count, 3u);
    EXPECT_EQ(this->files.close(created.handle), HostError::None);
    // The lists are compared in order, and byte order puts capitals before small letters:
    // "UPLOAD.BBS" comes ahead of "old.txt". The new file takes the DOS spelling, while the folder
    // keeps the host's "Bulletin".
    EXPECT_EQ(this->scratch.entries("Bulletin"),
              (std::vector<std::string>{"UPLOAD.BBS", "old.txt"}));
    EXPECT_EQ(this->scratch.contents("Bulletin/UPLOAD.BBS"), "new");
    // Opening for writing never makes a file. The folder is there and only the last part is
    // missing, hence NotFound and not PathNotFound.
    EXPECT_EQ(this->files.openForWriting(this->dos("\\BULLETIN\\OTHER.BBS")).error,
              HostError::NotFound);
}

TYPED_TEST(FileSystemContract, RefusalsAreReportedInDosTerms) {
    this->scratch.put("dir/file.txt", "x");
    FileSystem& files = this->files;
    const std::string dir = this->dos("\\DIR");
    EXPECT_EQ(files.openForReading(this->dos("\\NODIR\\X.TXT")).error, HostError::PathNotFound);
    EXPECT_EQ(files.create(this->dos("\\NODIR\\X.TXT")).error, HostError::PathNotFound);
    // FILE.TXT exists but is a file standing where a folder is needed, which counts as a missing
    // path just as an absent folder does. NotFound is kept for a name whose last part alone is
    // missing.
    EXPECT_EQ(files.openForReading(dir + "\\FILE.TXT\\X").error, HostError::PathNotFound);
    EXPECT_EQ(files.openForReading(dir + "\\MISSING.TXT").error, HostError::NotFound);
    EXPECT_EQ(files.openForReading(dir).error, HostError::AccessDenied);
    EXPECT_EQ(files.openForWriting(dir).error, HostError::AccessDenied);
    EXPECT_EQ(files.create(dir).error, HostError::AccessDenied);
}

TYPED_TEST(FileSystemContract, ZeroLengthWriteCutsAtThePosition) {
    this->scratch.put("cut.txt", "0123456789");
    const OpenResult opened = this->files.openForWriting(this->dos("\\CUT.TXT"));
    ASSERT_EQ(opened.error, HostError::None);
    EXPECT_EQ(this->scratch.contents("cut.txt"), "0123456789");  // opening does not shorten
    EXPECT_EQ(this->files.write(opened.handle, "abc", 3).count, 3u);
    // The position decides the cut: after three bytes the file holds "abc3456789", and the empty
    // write at position 3 leaves "abc". No bytes are read from the pointer's side, so null is
    // accepted with a size of 0.
    EXPECT_EQ(this->files.write(opened.handle, nullptr, 0).error, HostError::None);
    EXPECT_EQ(this->files.close(opened.handle), HostError::None);
    EXPECT_EQ(this->scratch.contents("cut.txt"), "abc");
}

TYPED_TEST(FileSystemContract, ReplacementBecomesTheFileOnlyAtClosing) {
    this->scratch.put("bbs/upload.bbs", "old bulletin");
    const OpenResult replacement = this->replacing(this->dos("\\BBS\\UPLOAD.BBS"));
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_TRUE(this->files.isRegularFile(replacement.handle));
    EXPECT_EQ(this->files.write(replacement.handle, "new", 3).count, 3u);
    EXPECT_EQ(this->scratch.contents("bbs/upload.bbs"), "old bulletin");
    // Unnamed until the closing where the host allows; else a name no DOS name can be.
    const std::vector<std::string> meanwhile = this->scratch.entries("bbs");
    ASSERT_LE(meanwhile.size(), 2u);
    // A dot sorts before letters, so a replacement that has a name meanwhile is entry 0 and the
    // old file entry 1.
    EXPECT_TRUE(meanwhile.size() == 1 || meanwhile[0].starts_with(".upload.bbs."));
    EXPECT_EQ(this->files.close(replacement.handle), HostError::None);
    EXPECT_EQ(this->scratch.contents("bbs/upload.bbs"), "new");
    // A replaced file keeps its host spelling; the upper-case DOS name is used only where a file
    // is new.
    EXPECT_EQ(this->scratch.entries("bbs"), std::vector<std::string>{"upload.bbs"});
}

TYPED_TEST(FileSystemContract, DiscardedReplacementLeavesTheFileAndNoTrace) {
    this->scratch.put("bbs/upload.bbs", "old bulletin");
    const OpenResult replacement = this->replacing(this->dos("\\BBS\\UPLOAD.BBS"));
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(this->files.write(replacement.handle, "new", 3).count, 3u);
    // Takes the place of close and ends the handle. The handle on the old file is a separate one,
    // which the fixture closes later.
    this->files.discard(replacement.handle);
    EXPECT_EQ(this->scratch.contents("bbs/upload.bbs"), "old bulletin");
    EXPECT_EQ(this->scratch.entries("bbs"), std::vector<std::string>{"upload.bbs"});
}

TYPED_TEST(FileSystemContract, NewFileByReplacementIsMadeUnderItsUpperCaseName) {
    this->scratch.put("bbs/other.txt", "");
    const OpenResult replacement = this->replacing(this->dos("\\BBS\\UPLOAD.BBS"));
    ASSERT_EQ(replacement.error, HostError::None);
    EXPECT_EQ(this->files.write(replacement.handle, "new", 3).count, 3u);
    // The name appears only with the close, so a run that stops before it leaves no half-written
    // bulletin under that name.
    EXPECT_FALSE(this->scratch.exists("bbs/UPLOAD.BBS"));
    EXPECT_EQ(this->files.close(replacement.handle), HostError::None);
    EXPECT_EQ(this->scratch.entries("bbs"), (std::vector<std::string>{"UPLOAD.BBS", "other.txt"}));
    EXPECT_EQ(this->scratch.contents("bbs/UPLOAD.BBS"), "new");
}

// A new file is made only where there is still none: a file there already stays.
TYPED_TEST(FileSystemContract, NewFileIsNotMadeOverOneThatCameSinceTheCheck) {
    this->scratch.put("bbs/upload.bbs", "there before");
    // Passing nullopt states that the caller found no file. The name does lead to one, through
    // another letter case, so the request is refused at the opening already, before any bytes are
    // written.
    EXPECT_EQ(this->files.openForReplacement(this->dos("\\BBS\\UPLOAD.BBS"), std::nullopt).error,
              HostError::SharingConflict);
    EXPECT_EQ(this->scratch.contents("bbs/upload.bbs"), "there before");
    EXPECT_EQ(this->scratch.entries("bbs"), std::vector<std::string>{"upload.bbs"});
}

// The file checked is the file replaced: another file put in its place between the
// check and the replacement stays as it is.
TYPED_TEST(FileSystemContract, NameThatLeadsElsewhereSinceTheCheckIsNotReplaced) {
    FileSystem& files = this->files;
    this->scratch.put("bbs/upload.bbs", "old bulletin");
    const OpenResult checkedFile = files.openForWriting(this->dos("\\BBS\\UPLOAD.BBS"));
    ASSERT_EQ(checkedFile.error, HostError::None);
    // Kept open through the swap, because the handle is what tells the checked file from whatever
    // now bears its name. Listing it here leaves the closing to the fixture, even if a later step
    // fails.
    this->checked.push_back(checkedFile.handle);
    this->scratch.swapIn("bbs/upload.bbs", "the caller log");
    EXPECT_EQ(files.openForReplacement(this->dos("\\BBS\\UPLOAD.BBS"), checkedFile.handle).error,
              HostError::SharingConflict);
    EXPECT_EQ(this->scratch.contents("bbs/upload.bbs"), "the caller log");
    EXPECT_EQ(this->scratch.entries("bbs"), std::vector<std::string>{"upload.bbs"});
}

TYPED_TEST(FileSystemContract, EveryNameOfAFileGivesTheSameIdentity) {
    this->scratch.put("log/callers.log", "log");
    // Same content as the first file, so identities drawn from the bytes would be caught by the
    // inequality below.
    this->scratch.put("log/other.log", "log");
    const std::string log = this->dos("\\LOG\\CALLERS.LOG");
    // Two empty optionals compare equal, so without this the comparison of spellings would pass
    // even if no identity could be had.
    ASSERT_TRUE(this->identity(log).has_value());
    EXPECT_EQ(this->identity(this->dos("\\LOG\\callers.log")), this->identity(log));
    EXPECT_NE(this->identity(this->dos("\\LOG\\OTHER.LOG")), this->identity(log));
    const HostEntry entry = this->files.lookUp(log);
    EXPECT_EQ((FileIdentity{entry.device, entry.inode}), this->identity(log));
}

// The best answer to a name wins, whatever the order of the folder's entries: the
// exact spelling, then the same letters in another case, then a longer host name
// whose DOS form the name is. A backup with a longer name never stands in for the file.
TYPED_TEST(FileSystemContract, BestHostMatchWins) {
    this->scratch.put("mwork/Callers.logs", "backup");
    this->scratch.put("mwork/callers.log", "log");
    this->scratch.put("tex/REPORT.TEXT", "long");
    this->scratch.put("tex/report.tex", "short");
    this->scratch.put("longer/README.MARKDOWN", "upper");
    EXPECT_EQ(this->readAll(this->dos("\\MWORK\\CALLERS.LOG")), "log");
    EXPECT_EQ(this->readAll(this->dos("\\TEX\\REPORT.TEX")), "short");
    EXPECT_EQ(this->readAll(this->dos("\\LONGER\\README.MAR")), "upper");
    // Writing must pick the same entry as reading. The new text has the five letters of the old
    // one, so no tail of the old content remains.
    this->write(this->dos("\\TEX\\REPORT.TEX"), "SHORT");
    EXPECT_EQ(this->scratch.contents("tex/report.tex"), "SHORT");
    EXPECT_EQ(this->scratch.contents("tex/REPORT.TEXT"), "long");
}

// Two entries tied for the best answer make the name ambiguous: a file is not found
// (and a new one is made under the DOS name), a folder on the way is a missing path.
TYPED_TEST(FileSystemContract, TiedHostMatchesAreNotFound) {
    FileSystem& files = this->files;
    // Both names have the DOS form REPORT.TEX and neither matches it more closely, so they tie at
    // the lowest rank.
    this->scratch.put("dos/report.text", "one");
    this->scratch.put("dos/Report.texts", "two");
    this->scratch.put("folder.text/x.txt", "one");
    this->scratch.put("Folder.texts/x.txt", "two");
    EXPECT_EQ(files.openForReading(this->dos("\\DOS\\REPORT.TEX")).error, HostError::NotFound);
    EXPECT_EQ(files.openForReading(this->dos("\\FOLDER.TEX\\X.TXT")).error,
              HostError::PathNotFound);
    const HostEntry tie = files.lookUp(this->dos("\\DOS\\REPORT.TEX"));
    EXPECT_EQ(tie.kind, HostEntry::Kind::Missing);
    EXPECT_TRUE(tie.folderExists);
    EXPECT_TRUE(tie.ambiguous);
    EXPECT_EQ(tie.nearMatches, (std::vector<std::string>{"Report.texts", "report.text"}));
    // The tie does not block creation. Once REPORT.TEX exists it is the exact spelling and would
    // win over both longer names.
    const OpenResult created = files.create(this->dos("\\DOS\\REPORT.TEX"));
    ASSERT_EQ(created.error, HostError::None);
    EXPECT_EQ(files.close(created.handle), HostError::None);
    EXPECT_EQ(this->scratch.contents("dos/REPORT.TEX"), "");
    EXPECT_EQ(this->scratch.contents("dos/report.text"), "one");
    EXPECT_EQ(this->scratch.contents("dos/Report.texts"), "two");
}

// Where a folder holds names differing in letter case alone, the exact spelling wins
// and two others in another case tie.
TYPED_TEST(FileSystemContract, NamesDifferingInCaseAloneAreTold) {
    // On a host that folds case, the puts below would overwrite one another and the expected ties
    // could not arise.
    if (!this->holdsNamesDifferingInCase()) {
        GTEST_SKIP() << "this host's folders never hold two names differing in case alone";
    }
    FileSystem& files = this->files;
    this->scratch.put("exact/data.txt", "lower");
    this->scratch.put("exact/DATA.TXT", "exact");
    this->scratch.put("exact/Data.Txt", "mixed");
    this->scratch.put("tie/upload.bbs", "one");
    this->scratch.put("tie/Upload.bbs", "two");
    this->scratch.put("Folder/x.txt", "one");
    this->scratch.put("folder/x.txt", "two");
    EXPECT_EQ(this->readAll(this->dos("\\EXACT\\DATA.TXT")), "exact");
    // Neither entry is spelled in capitals, so both match only by ignoring case and tie. In the
    // "exact" folder DATA.TXT outranks its two variants, which therefore do not matter.
    EXPECT_EQ(files.openForReading(this->dos("\\TIE\\UPLOAD.BBS")).error, HostError::NotFound);
    EXPECT_EQ(files.openForReading(this->dos("\\FOLDER\\X.TXT")).error, HostError::PathNotFound);
    const HostEntry tie = files.lookUp(this->dos("\\TIE\\UPLOAD.BBS"));
    EXPECT_TRUE(tie.ambiguous);
    EXPECT_EQ(tie.nearMatches, (std::vector<std::string>{"Upload.bbs", "upload.bbs"}));
    const OpenResult created = files.create(this->dos("\\TIE\\UPLOAD.BBS"));
    ASSERT_EQ(created.error, HostError::None);
    EXPECT_EQ(files.close(created.handle), HostError::None);
    EXPECT_TRUE(this->scratch.exists("tie/UPLOAD.BBS"));
    EXPECT_EQ(this->scratch.contents("tie/upload.bbs"), "one");
    EXPECT_EQ(this->scratch.contents("tie/Upload.bbs"), "two");
}

// What a name leads to, found as opening finds it, with nothing opened or made.
TYPED_TEST(FileSystemContract, LookUpTellsWhereANameLeads) {
    FileSystem& files = this->files;
    this->scratch.put("tribbs/mwork/callers.log", "0123456789");
    const HostEntry log = files.lookUp(this->dos("\\TRIBBS\\MWORK\\CALLERS.LOG"));
    EXPECT_EQ(log.kind, HostEntry::Kind::File);
    EXPECT_EQ(log.hostPath, this->scratch.hostPath("tribbs/mwork/callers.log"));
    EXPECT_EQ(log.size, 10u);
    EXPECT_TRUE(log.readable);
    EXPECT_TRUE(log.writable);
    EXPECT_TRUE(log.folderWritable);
    EXPECT_FALSE(log.runsTerminal);
    EXPECT_EQ(log.replacementError, HostError::None);

    // The trailing space counts as part of the name, so the folder is not found; it is only
    // offered as a near match. One near match alone is no tie.
    const HostEntry folder = files.lookUp(this->dos("\\TRIBBS "));
    EXPECT_EQ(folder.kind, HostEntry::Kind::Missing);
    EXPECT_EQ(folder.hostPath, this->scratch.hostPath(""));
    EXPECT_EQ(folder.missingPart, "TRIBBS ");
    EXPECT_EQ(folder.nearMatches, std::vector<std::string>{"tribbs"});
    EXPECT_FALSE(folder.ambiguous);

    // The search stops at the last folder it found. A middle part is missing, so no file of this
    // name could be created and folderExists stays false.
    const HostEntry deeper = files.lookUp(this->dos("\\TRIBBS\\NOWHERE\\CALLERS.LOG"));
    EXPECT_EQ(deeper.hostPath, this->scratch.hostPath("tribbs"));
    EXPECT_EQ(deeper.missingPart, "NOWHERE");
    EXPECT_FALSE(deeper.folderExists);

    const HostEntry fresh = files.lookUp(this->dos("\\TRIBBS\\UPLOAD.BBS"));
    EXPECT_EQ(fresh.kind, HostEntry::Kind::Missing);
    EXPECT_TRUE(fresh.folderExists);
    EXPECT_TRUE(fresh.folderWritable);
    // The path joins the folder's host spelling with the file's DOS spelling, as create would make
    // it.
    EXPECT_EQ(fresh.newFilePath, this->scratch.hostPath("tribbs/UPLOAD.BBS"));

    // An empty missingPart marks this case: hostPath then names the file that blocks the way, not
    // a folder.
    const HostEntry notFolder = files.lookUp(this->dos("\\TRIBBS\\MWORK\\CALLERS.LOG\\X"));
    EXPECT_EQ(notFolder.hostPath, log.hostPath);
    EXPECT_EQ(notFolder.missingPart, "");

    EXPECT_EQ(files.lookUp(this->dos("\\TRIBBS")).kind, HostEntry::Kind::Folder);
    EXPECT_EQ(files.lookUp(this->dos("\\")).kind, HostEntry::Kind::Folder);
}

TYPED_TEST(FileSystemContract, RegularFileIsReadAheadAndHandedOutUnchanged) {
    constexpr std::size_t piece = TypeParam::readAheadSize;
    // Two whole pieces and a tail, so the full read at the end crosses piece borders and finishes
    // on a partial piece.
    std::string bytes(2 * piece + 1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The pattern repeats every 253 bytes, out of step with the 512-byte buffer: byte 512 has
        // the value 6, not 0, so data handed out one buffer too early or late is noticed.
        bytes[i] = static_cast<char>(i % 253);
    }
    this->scratch.put("big.log", bytes);
    const OpenResult opened = this->files.openForReading(this->dos("\\BIG.LOG"));
    ASSERT_EQ(opened.error, HostError::None);
    char first[512];
    ASSERT_EQ(this->files.read(opened.handle, first, sizeof first).count, sizeof first);
    EXPECT_EQ(std::string_view(first, sizeof first), std::string_view(bytes).substr(0, 512));
    // The rest of the piece is handed out where it lies, not copied into the buffer.
    char buffer[512];
    const std::size_t rest = piece - sizeof first;
    // Asks for twice what is left, yet gets only the rest: a view stops at the end of the piece.
    // With a piece of 4096 bytes, 3584 remain after the first read, 7168 are asked for and 3584
    // come. The view is compared before the next request, which may invalidate it.
    const ReadView readAhead = this->files.readView(opened.handle, buffer, 2 * rest);
    EXPECT_EQ(readAhead.error, HostError::None);
    EXPECT_NE(readAhead.bytes.data(), buffer);
    EXPECT_EQ(readAhead.bytes, std::string_view(bytes).substr(sizeof first, rest));
    // With none left, the next piece is read.
    const ReadView next = this->files.readView(opened.handle, buffer, 1000);
    // Here `most` sets the limit: 1000 bytes come, more than the 512 the buffer could hold,
    // starting exactly where the first piece ended.
    EXPECT_EQ(next.bytes, std::string_view(bytes).substr(piece, 1000));
    EXPECT_EQ(this->files.close(opened.handle), HostError::None);
    EXPECT_EQ(this->readAll(this->dos("\\BIG.LOG")), bytes);
}

}  // namespace
}  // namespace fchron
