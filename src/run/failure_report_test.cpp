#include "run/failure_report.h"

#include <gtest/gtest.h>

namespace fchron {
namespace {

RunFailure withCause(int number, FailureCause cause) {
    RunFailure failure = ordinaryFailure(number);
    failure.recordCause(std::move(cause));
    return failure;
}

HostEntry missing(std::string folder, std::string part, std::vector<std::string> near = {},
                  bool ambiguous = false) {
    HostEntry entry;
    entry.hostPath = std::move(folder);
    entry.missingPart = std::move(part);
    entry.nearMatches = std::move(near);
    entry.ambiguous = ambiguous;
    return entry;
}

HostEntry found(std::string path) {
    HostEntry entry;
    entry.kind = HostEntry::Kind::File;
    entry.hostPath = std::move(path);
    return entry;
}

TEST(FailureReportTest, TheLineNamesTheTrapTheFileWhereItLedAndTheFailure) {
    const std::string log = "C:\\TRIBBS\\MWORK\\CALLERS.LOG";
    EXPECT_EQ(
        failureLine(withCause(failure::FileNotFound, {FileAction::OpenForReading, log,
                                                      missing("/srv/tribbs/mwork", "CALLERS.LOG")}),
                    RunPhase::Main),
        "fchron: Fatal Error: cannot open C:\\TRIBBS\\MWORK\\CALLERS.LOG "
        "(/srv/tribbs/mwork has no CALLERS.LOG): File not found\n");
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
    EXPECT_EQ(failureLine(ordinaryFailure(failure::OutOfStringSpace), RunPhase::Main),
              "fchron: Fatal Error: Out of string space\n");
}

TEST(FailureReportTest, WhereANameLedIsToldForEveryKindOfEntry) {
    struct Case {
        HostEntry entry;
        std::string said;
    };
    HostEntry noDrive;
    noDrive.kind = HostEntry::Kind::NoSuchDrive;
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

TEST(FailureReportTest, NamesAreShownSafely) {
    const RunFailure failure =
        withCause(failure::BadFileName, {FileAction::OpenForWriting, "up\x1b[0m.bbs"});
    EXPECT_EQ(describeFailure(failure), "cannot write up^[[0m.bbs: Bad file name");
    EXPECT_EQ(describeFailure(withCause(failure::PathFileAccessError,
                                        {FileAction::OpenForReading, "", found("/bbs")})),
              "cannot open . (/bbs): Path/File access error");
}

}  // namespace
}  // namespace fchron
