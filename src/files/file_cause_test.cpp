/*
 * Checks that a failure coming out of a file operation says what was being done, to which file,
 * and where its name led on the host. Operations go through a LineReader, and for output a
 * TextWriter, over an in-memory file system wrapped in one that injects faults. The raised failure
 * is caught and copied, then its recorded cause is compared. The last test calls the recording
 * functions directly to pin down which cause wins.
 */
#include "files/file_cause.h"

#include <gtest/gtest.h>

#include "files/line_reader.h"
#include "files/text_writer.h"
#include "platform/testing/fake_file_system.h"
#include "platform/testing/faulting_file_system.h"

namespace fchron {
namespace {

// The failure an operation raised, which must be one.
template <typename Operation>
RunFailure failureOf(Operation operation) {
    try {
        operation();
    } catch (const RunFailure& failure) {
        return failure;
    }
    ADD_FAILURE() << "no failure";
    // ADD_FAILURE does not leave the function, so a value is still needed; this one carries no
    // cause.
    return ordinaryFailure(0);
}

// Declaration order matters: each member is built from the one before it, and they are destroyed
// in reverse.
class FileCauseTest : public testing::Test {
  protected:
    FakeFileSystem files;
    FaultingFileSystem faults{files};
    LineReader reader{faults, nullptr};
};

TEST_F(FileCauseTest, OpeningNamesTheResolvedNameAndWhereItLed) {
    const RunFailure failure = failureOf([&] { reader.openForInput("tribbs\\callers.log", 1); });
    EXPECT_EQ(failure.number(), failure::PathNotFound);
    // Stops the test here when no cause was recorded, since the lines below dereference it.
    ASSERT_TRUE(failure.cause());
    EXPECT_EQ(failure.cause()->action, FileAction::OpenForReading);
    EXPECT_EQ(failure.cause()->fileName, "C:\\DATA\\TRIBBS\\CALLERS.LOG");
    ASSERT_TRUE(failure.cause()->host);
    EXPECT_EQ(failure.cause()->host->kind, HostEntry::Kind::Missing);
    EXPECT_EQ(failure.cause()->host->hostPath, "C:\\DATA");
    // The lookup stops at the first part that is missing, so CALLERS.LOG is not mentioned.
    EXPECT_EQ(failure.cause()->host->missingPart, "TRIBBS");

    const RunFailure output = failureOf([&] { reader.openForOutput("C:\\NO\\UP.BBS", 1); });
    EXPECT_EQ(output.cause()->action, FileAction::OpenForWriting);
    // A name that does not resolve is shown as given, and was never looked up.
    const RunFailure bad = failureOf([&] { reader.openForOutput("a.b.c", 1); });
    EXPECT_EQ(bad.cause()->fileName, "a.b.c");
    EXPECT_FALSE(bad.cause()->host);
    const RunFailure device = failureOf([&] { reader.openForOutput("lpt1:x", 1); });
    EXPECT_EQ(device.cause()->fileName, "lpt1:x");
}

TEST_F(FileCauseTest, ReadingWritingAndClosingNameTheOpenFile) {
    files.addFile("C:\\DATA\\LOG.TXT", "a\r\n");
    reader.openForInput("log.txt", 1);
    reader.readLine(1);
    // The line took all three bytes, so this asks for another block, gets none and clears
    // dataLeft; the next read then fails with 62.
    EXPECT_EQ(reader.atEnd(1), -1);
    RunFailure failure = failureOf([&] { reader.readLine(1); });
    EXPECT_EQ(failure.number(), failure::InputPastEndOfFile);
    EXPECT_EQ(failure.cause()->action, FileAction::Read);
    EXPECT_EQ(failure.cause()->host->hostPath, "C:\\DATA\\LOG.TXT");
    reader.closeAll();

    files.addFile("C:\\DATA\\LOG.TXT", std::string(600, 'x'));
    reader.openForInput("log.txt", 1);
    faults.failNext(FakeFileSystem::Op::Read, HostError::DeviceFailure);
    // No block has been read yet, so the end test has to ask the host and meets the fault.
    EXPECT_EQ(failureOf([&] { reader.atEnd(1); }).cause()->action, FileAction::Read);
    faults.failNext(FakeFileSystem::Op::Close, HostError::DeviceFailure);
    failure = failureOf([&] { reader.closeAll(); });
    EXPECT_EQ(failure.cause()->action, FileAction::Close);
    EXPECT_EQ(failure.cause()->fileName, "C:\\DATA\\LOG.TXT");

    // A full disk frees the file before the failure comes out; the name was kept.
    faults.limitDisk(700);
    reader.openForOutput("up.bbs", 1);
    TextWriter writer(reader);
    // The lines hold 100 * 50 = 5000 bytes of text against a limit of 700, so the loop cannot
    // finish.
    failure = failureOf([&] {
        for (int i = 0; i < 100; ++i) {
            writer.writeLine(1, std::string(50, 'y'));
        }
    });
    EXPECT_EQ(failure.number(), failure::DiskFull);
    EXPECT_EQ(failure.cause()->action, FileAction::Write);
    EXPECT_EQ(failure.cause()->fileName, "C:\\DATA\\UP.BBS");
    EXPECT_EQ(reader.openFile(1), nullptr);

    reader.openForOutput("up.bbs", 1);
    writer.writeText(1, std::string(100, 'z'));
    faults.failNext(FakeFileSystem::Op::Write, HostError::SharingConflict);
    // The text was still waiting to be written, so the closing fails in its write and the action
    // is Write, not Close.
    EXPECT_EQ(failureOf([&] { reader.closeAll(); }).cause()->action, FileAction::Write);
}

TEST_F(FileCauseTest, TheFirstCauseStaysAndAnOpenFileExplainsTheRest) {
    RunFailure failure = ordinaryFailure(failure::IllegalFunctionCall);
    recordOpenFileCause(failure, nullptr, files);
    EXPECT_FALSE(failure.cause());
    files.addFile("C:\\DATA\\LOG.TXT", "a\r\n");
    reader.openForInput("log.txt", 1);
    recordOpenFileCause(failure, reader.openFile(1), files);
    EXPECT_EQ(failure.cause()->action, FileAction::WhileReading);
    // Ignored, because recordCause keeps a cause that is already set.
    recordFileCause(failure, FileAction::Write, {"OTHER", false}, files);
    EXPECT_EQ(failure.cause()->fileName, "C:\\DATA\\LOG.TXT");
    reader.closeAll();
}

}  // namespace
}  // namespace fchron
