/*
 * Checks the exact wording of failure texts by building failures and host entries by hand, so no
 * file or disk is touched. The helpers make a failure with its cause and the entries a name can
 * lead to; describeFailure, failureLine and describeHostEntry turn them into text that is compared
 * whole. The same entry is often tried with another failure number, action or host error, because
 * these together decide whether a refusal, a sharing conflict or just the path is told. A change
 * of wording in the report must be made here too.
 */
#include "run/failure_report.h"

#include <gtest/gtest.h>

#include "platform/host_examples.h"

namespace fchron {
namespace {

// The number alone settles the failure's own message; the cause adds the action, the name and,
// where given, the entry and note.
RunFailure withCause(int number, FailureCause cause) {
    RunFailure failure = ordinaryFailure(number);
    failure.recordCause(std::move(cause));
    return failure;
}

// The kind is left at its default, which the expected texts need to be Missing. An empty part
// means that the path itself is no folder.
HostEntry missing(std::string folder, std::string part, std::vector<std::string> near = {},
                  bool ambiguous = false) {
    HostEntry entry;
    entry.hostPath = std::move(folder);
    entry.missingPart = std::move(part);
    entry.nearMatches = std::move(near);
    entry.ambiguous = ambiguous;
    return entry;
}

// Both permissions are granted, so refusalOf finds nothing to blame and the text shows the plain
// path, even for a path/file access error.
HostEntry found(std::string path) {
    HostEntry entry;
    entry.kind = HostEntry::Kind::File;
    entry.hostPath = std::move(path);
    entry.readable = true;
    entry.writable = true;
    return entry;
}

// An entry the host refuses the run, with what the host says of its owner.
HostEntry refused(HostEntry::Kind kind, std::string path) {
    // The permission flags stay at their defaults, and the tests below count on those meaning not
    // allowed; a test that wants access sets them itself.
    HostEntry entry;
    entry.kind = kind;
    entry.hostPath = std::move(path);
    entry.ownership = "owner bbs, mode 700";
    entry.runsAs = "uid 1501";
    return entry;
}

// Goes through failureLine from the fullest form to the barest: trap message, action, name, place,
// message and note, with each part dropping out when it is absent.
TEST(FailureReportTest, TheLineNamesTheTrapTheFileWhereItLedAndTheFailure) {
    const std::string log = "C:\\TRIBBS\\MWORK\\CALLERS.LOG";
    EXPECT_EQ(
        failureLine(withCause(failure::FileNotFound, {FileAction::OpenForReading, log,
                                                      missing("/srv/tribbs/mwork", "CALLERS.LOG")}),
                    RunPhase::Main),
        "fchron: Fatal Error: cannot open C:\\TRIBBS\\MWORK\\CALLERS.LOG "
        "(/srv/tribbs/mwork has no CALLERS.LOG): File not found\n");
    // The note follows the failure's message in parentheses of its own, apart from the place,
    // which stands before the message.
    EXPECT_EQ(failureLine(withCause(failure::InputPastEndOfFile,
                                    {FileAction::Read, "FCHRON.CFG", found("/bbs/fchron.cfg"),
                                     "1 line found, 3 needed"}),
                          RunPhase::ConfigRead),
              "fchron: Invalid fchron.cfg: cannot read FCHRON.CFG (/bbs/fchron.cfg): Input past "
              "end of file (1 line found, 3 needed)\n");
    // A failure no trap took, and one that concerns no file.
    EXPECT_EQ(failureLine(withCause(failure::DeviceIoError, {FileAction::Close, log, found("/l")}),
                          std::nullopt),
              "fchron: cannot close C:\\TRIBBS\\MWORK\\CALLERS.LOG (/l): Device I/O error\n");
    // Without a recorded cause describeFailure returns the message alone, so no action or name
    // appears.
    EXPECT_EQ(failureLine(ordinaryFailure(failure::OutOfStringSpace), RunPhase::Main),
              "fchron: Fatal Error: Out of string space\n");
}

TEST(FailureReportTest, WhereANameLedIsToldForEveryKindOfEntry) {
    struct Case {
        HostEntry entry;
        std::string said;
    };
    HostEntry noDrive;
    // A missing drive has no host path to show; the drive comes from the first two characters of
    // the resolved name, so D:\X gives D:.
    noDrive.kind = HostEntry::Kind::NoSuchDrive;
    // A missing part is quoted only when it is empty or has a space at either end, while near
    // matches are always quoted. Ambiguous matches are said to tie, others are listed as near.
    // Control bytes show in caret form, \x1b as ^[, in paths, parts and matches alike.
    const Case cases[] = {
        {found("/srv/tribbs/mwork/callers.log"), "/srv/tribbs/mwork/callers.log"},
        {noDrive, "there is no drive D:"},
        {missing("/", "TRIBBS ", {"tribbs"}),
         "/ has no \"TRIBBS \" (ends in 1 space); nearly: \"tribbs\""},
        {missing("/b", "UPLOAD.BBS", {"Upload.bbs", "upload.bbs"}, true),
         "/b has no UPLOAD.BBS; \"Upload.bbs\" and \"upload.bbs\" tie for it"},
        {missing("/b", "X", {"x", "x ", "\x1b"}, true),
         "/b has no X; \"x\", \"x \" and \"^[\" tie for it"},
        {missing("/srv/callers.log", ""), "/srv/callers.log is not a folder"},
        {missing("/srv/\x1b[2J", "A\x07"), "/srv/^[[2J has no A^G"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describeHostEntry(c.entry, "D:\\X"), c.said);
    }
}

// A refusal for want of permission names what was refused, its owner and mode, and who
// the run is, in the host's word for it; never a name that is missing.
TEST(FailureReportTest, RefusedPermissionsNameOwnerModeAndUser) {
    const std::string denied = std::string(hostExamples().refusalWord) + ": ";
    const std::string log = "C:\\TRIBBS\\MWORK\\CALLERS.LOG";
    // An entry of kind Refused gets its text from describeHostEntry, which always says read;
    // refusalOf handles only File and Missing.
    EXPECT_EQ(
        describeFailure(withCause(failure::PathFileAccessError,
                                  {FileAction::OpenForReading, log,
                                   refused(HostEntry::Kind::Refused, "/srv/bbs/tribbs/MWork")})),
        "cannot open C:\\TRIBBS\\MWORK\\CALLERS.LOG (" + denied +
            "/srv/bbs/tribbs/MWork (owner bbs, mode 700) cannot be read by uid 1501): "
            "Path/File access error");
    // Here the path was found and the file itself is closed to the run, so refusalOf compares the
    // action with the file's flags: opening for reading looks at readable.
    HostEntry file = refused(HostEntry::Kind::File, "/srv/bbs/tribbs/MWork/Callers.Log");
    EXPECT_EQ(describeFailure(
                  withCause(failure::PathFileAccessError, {FileAction::OpenForReading, log, file})),
              "cannot open C:\\TRIBBS\\MWORK\\CALLERS.LOG (" + denied +
                  "/srv/bbs/tribbs/MWork/Callers.Log (owner bbs, mode 700) cannot be read by uid "
                  "1501): Path/File access error");
    // A file that may be read and written is no refusal, whatever failed.
    file.readable = file.writable = true;
    // With writable now set, the same failure number no longer yields a refusal, and the owner and
    // mode drop out of the text.
    EXPECT_EQ(describeFailure(
                  withCause(failure::PathFileAccessError, {FileAction::OpenForWriting, log, file})),
              "cannot write C:\\TRIBBS\\MWORK\\CALLERS.LOG (/srv/bbs/tribbs/MWork/Callers.Log): "
              "Path/File access error");
    // A bulletin folder that takes no new file, and a refusal that did not cause the failure.
    HostEntry folder = refused(HostEntry::Kind::Missing, "/srv/bbs/tribbs/Bulletin");
    // For a missing file the refusal is the folder's: the action must write, the folder must exist
    // and it must not be writable. The text then names the folder, not the new file.
    folder.missingPart = "UPLOAD.BBS";
    folder.folderExists = true;
    const std::string bulletin = "C:\\TRIBBS\\BULLETIN\\UPLOAD.BBS";
    EXPECT_EQ(describeFailure(withCause(failure::PathFileAccessError,
                                        {FileAction::OpenForWriting, bulletin, folder})),
              "cannot write C:\\TRIBBS\\BULLETIN\\UPLOAD.BBS (" + denied +
                  "/srv/bbs/tribbs/Bulletin (owner bbs, mode 700) cannot be written by uid "
                  "1501): Path/File access error");
    // The folder is still closed, but the failure number is not one of a refusal, so refusalOf
    // stops before looking at the entry. OpenForWriting also does not count as a file being made,
    // which leaves the plain missing text.
    EXPECT_EQ(describeFailure(
                  withCause(failure::TooManyFiles, {FileAction::OpenForWriting, bulletin, folder})),
              "cannot write C:\\TRIBBS\\BULLETIN\\UPLOAD.BBS (/srv/bbs/tribbs/Bulletin has no "
              "UPLOAD.BBS): Too many files");
}

// A file another program holds open, as Windows refuses it, is said to be in use.
TEST(FailureReportTest, SharingConflictIsAFileInUse) {
    RunFailure failure = withCause(
        failure::PermissionDenied,
        {FileAction::OpenForWriting, "C:\\BBS\\UPLOAD.BBS", found("D:\\BBS\\upload.bbs")});
    // The sharing conflict keeps refusalOf out although the number is PermissionDenied; the path
    // comes first and the phrase is joined to it with a comma.
    failure.recordHostError(HostError::SharingConflict);
    EXPECT_EQ(describeFailure(failure),
              "cannot write C:\\BBS\\UPLOAD.BBS (D:\\BBS\\upload.bbs, in use by another "
              "program): Permission denied");
    // No host entry was recorded, so the place starts empty and the phrase stands in the
    // parentheses without a leading comma.
    RunFailure unlooked = withCause(failure::PermissionDenied, {FileAction::Read, "X.LOG"});
    unlooked.recordHostError(HostError::SharingConflict);
    EXPECT_EQ(describeFailure(unlooked),
              "cannot read X.LOG (in use by another program): "
              "Permission denied");
    // A file that came where a new one was to be made is refused otherwise (75): no
    // program holds it.
    RunFailure replaced = withCause(failure::PathFileAccessError,
                                    {FileAction::OpenForWriting, "PRN", found("D:\\BBS\\PRN")});
    // The in-use phrase needs both the sharing conflict and PermissionDenied; with this number the
    // host error changes nothing.
    replaced.recordHostError(HostError::SharingConflict);
    EXPECT_EQ(describeFailure(replaced), "cannot write PRN (D:\\BBS\\PRN): Path/File access error");
    // A write-protected disk is refused with the same number, and is no file in use.
    RunFailure writeProtected =
        withCause(failure::PermissionDenied, {FileAction::Write, "X.LOG", found("/x.log")});
    // This failure does pass the number test in refusalOf, but the file's own flags allow writing,
    // so only its path is shown.
    writeProtected.recordHostError(HostError::WriteProtected);
    EXPECT_EQ(describeFailure(writeProtected), "cannot write X.LOG (/x.log): Permission denied");
}

// The escape byte must reach the reader as ^[, or a name could steer the terminal that shows the
// message. With no host entry there are no parentheses.
TEST(FailureReportTest, NamesAreShownSafely) {
    const RunFailure failure =
        withCause(failure::BadFileName, {FileAction::OpenForWriting, "up\x1b[0m.bbs"});
    EXPECT_EQ(describeFailure(failure), "cannot write up^[[0m.bbs: Bad file name");
    // An empty name stands for the working folder and is shown as a dot, so the sentence still has
    // an object.
    EXPECT_EQ(describeFailure(withCause(failure::PathFileAccessError,
                                        {FileAction::OpenForReading, "", found("/bbs")})),
              "cannot open . (/bbs): Path/File access error");
}

}  // namespace
}  // namespace fchron
