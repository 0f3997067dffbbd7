/*
 * Runs TextWriter against a fake file system and checks two things after each step: the bytes the
 * host holds and the sizes of the write requests that brought them there. LineReader opens and
 * closes the files, and TextWriter works on the same table of open files, so bytes held back by a
 * write go out when the LineReader closes. A wrapper around the fake host makes chosen requests
 * fail or fall short. The fixtures derived from the first one cover output written into a
 * replacement and output to a character device; named devices and the screen are tested at the
 * end.
 */
#include "files/text_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure/failure_test_support.h"
#include "failure/run_failure.h"
#include "platform/testing/fake_file_system.h"
#include "platform/testing/faulting_file_system.h"

namespace fchron {
namespace {

using namespace std::string_literals;
using Op = FakeFileSystem::Op;
using Sizes = std::vector<std::size_t>;

// The tests open "upload.bbs" and look for the result here, so they also rely on the name being
// resolved against C:\DATA and put in capitals.
const std::string bulletinName = "C:\\DATA\\UPLOAD.BBS";

class TextWriterTest : public ::testing::Test {
  protected:
    // The order of these members matters: faults refers to fs, files to faults and screen, and
    // writer to the table inside files. Destruction runs the other way, so handles still open are
    // released while the host exists.
    FakeFileSystem fs;
    FaultingFileSystem faults{fs};
    std::vector<std::string> screen;
    // Each piece is copied into a string of its own, because the view may point into a local
    // buffer of the writer that is gone after the call. Keeping the pieces apart lets tests check
    // how a write was divided, not just its bytes.
    LineReader files{faults, [this](std::string_view bytes) { screen.emplace_back(bytes); }};
    TextWriter writer{files};

    void openBulletin() { files.openForOutput("upload.bbs", 1); }
    std::string bulletin() const { return fs.contents(bulletinName); }
};

TEST_F(TextWriterTest, BytesReachTheFileUnchangedWithCrLfLineEnds) {
    openBulletin();
    // The s suffix keeps all six bytes; as a plain literal the string would end at the leading
    // zero byte.
    const ByteString everyKind = "\0\x1a\r\n\xff\t"s;
    const ByteString long300(300, 'w');
    writer.writeLine(1, "");
    writer.writeText(1, "@X0F");
    writer.writeLine(1, "Uploads");
    writer.writeLine(1, everyKind);
    writer.writeLine(1, long300);
    // So far 2 + 4 + 9 + 8 + 302 = 325 bytes are held back, fewer than a block, so closing is what
    // sends them.
    files.closeAll();
    EXPECT_EQ(bulletin(), "\r\n@X0FUploads\r\n" + everyKind + "\r\n" + long300 + "\r\n");
    // Under 513 bytes: the cut and one write at closing.
    EXPECT_EQ(fs.writeSizes(), (Sizes{0, bulletin().size()}));
}

TEST_F(TextWriterTest, The513thByteSendsTheFirst512InOneRequest) {
    fs.addFile(bulletinName, std::string(2000, 'o'));
    openBulletin();
    writer.writeText(1, std::string(510, 'n'));
    // An empty line adds just CR LF, which brings the 510 bytes to exactly 512. A full buffer is
    // not sent until another byte arrives, so there is still no request, not even the cut.
    writer.writeLine(1, "");
    EXPECT_EQ(fs.writeSizes(), Sizes{});
    EXPECT_EQ(bulletin(), std::string(2000, 'o'));
    // This byte finds the buffer full: the cut goes out as a request of 0 bytes, then the block of
    // 512. The x itself stays in the buffer, which is why the file does not show it yet.
    writer.writeText(1, "x");
    EXPECT_EQ(fs.writeSizes(), (Sizes{0, 512}));
    // The old content went with the first block.
    EXPECT_EQ(bulletin(), std::string(510, 'n') + "\r\n");
    // With x already held, 511 of these bytes fill the block, the next one sends it, and 600 - 511
    // = 89 remain for closing.
    writer.writeText(1, std::string(600, 'y'));
    files.closeAll();
    EXPECT_EQ(fs.writeSizes(), (Sizes{0, 512, 512, 89}));
    EXPECT_EQ(bulletin(), std::string(510, 'n') + "\r\nx" + std::string(600, 'y'));
}

TEST_F(TextWriterTest, OldContentStaysUntilClosingThenOnlyTheNewBytesRemain) {
    fs.addFile(bulletinName, std::string(600, 'o'));
    openBulletin();
    // Ten bytes do not fill a block, so the cut is still pending along with them and the old 600
    // bytes stay readable.
    writer.writeText(1, "0123456789");
    EXPECT_EQ(bulletin(), std::string(600, 'o'));
    files.closeAll();
    EXPECT_EQ(bulletin(), "0123456789");
}

TEST_F(TextWriterTest, FileClosedWithNothingWrittenIsEmpty) {
    fs.addFile(bulletinName, std::string(600, 'o'));
    openBulletin();
    files.closeAll();
    EXPECT_EQ(bulletin(), "");
    // Sizes{0} is one request of no bytes, the cut, which closing sends even when no data is held.
    // Sizes{} would mean no request at all.
    EXPECT_EQ(fs.writeSizes(), Sizes{0});
}

TEST_F(TextWriterTest, FileNumberIsCheckedBeforeAnythingIsAppended) {
    fs.addFile("C:\\DATA\\FCHRON.CFG", "x\r\n");
    files.openForInput("fchron.cfg", 1);
    files.openForOutput("upload.bbs", 2);
    // The number is looked up before the mode is checked: 3 is in range but not open, while 0, -1
    // and 256 lie outside 1 to 255. Number 1 is open for input, so it gets as far as the mode
    // check.
    EXPECT_EQ(failureNumberOf([&] { writer.writeLine(3, "x"); }), failure::BadFileNameOrNumber);
    EXPECT_EQ(failureNumberOf([&] { writer.writeText(0, "x"); }), failure::BadFileNameOrNumber);
    EXPECT_EQ(failureNumberOf([&] { writer.writeLine(-1, "x"); }), failure::BadFileNameOrNumber);
    EXPECT_EQ(failureNumberOf([&] { writer.writeText(256, "x"); }), failure::BadFileNameOrNumber);
    EXPECT_EQ(failureNumberOf([&] { writer.writeLine(1, "x"); }), failure::BadFileMode);
    // The refused writes must not have leaked into the one file that is open for output.
    EXPECT_EQ(files.openFile(2)->fillCount, 0u);
    files.closeAll();
    EXPECT_EQ(bulletin(), "");
    EXPECT_EQ(fs.contents("C:\\DATA\\FCHRON.CFG"), "x\r\n");
}

struct WriteFailureCase {
    const char* name;
    HostError error;  // HostError::None: a short write
    int expected;
    // False where the writer itself discards the file, which it does for a short write and for a
    // full disk reported as an error. After other refusals the number stays in use until closeAll.
    bool staysOpen;
};

TEST_F(TextWriterTest, FailedBlockWritesByTable) {
    const std::vector<WriteFailureCase> cases = {
        {"sharing", HostError::SharingConflict, failure::PermissionDenied, true},
        {"access", HostError::AccessDenied, failure::PathFileAccessError, true},
        {"other", HostError::Other, failure::PathFileAccessError, true},
        {"write protected", HostError::WriteProtected, failure::PermissionDenied, true},
        {"device failure", HostError::DeviceFailure, failure::DeviceIoError, true},
        {"disk full error", HostError::DiskFull, failure::DiskFull, false},
        {"short write", HostError::None, failure::DiskFull, false},
    };
    const std::string firstBlock(512, 'a');
    const std::string secondBlock(512, 'b');
    for (const WriteFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileSystem caseFs;
        FaultingFileSystem caseFaults(caseFs);
        LineReader caseFiles(caseFaults, nullptr);
        TextWriter caseWriter(caseFiles);
        caseFiles.openForOutput(bulletinName, 1);
        // The first byte of the second block sends the first block, together with the cut. The
        // second block now fills the buffer and waits, so the fault set up next strikes that block
        // and not the cut.
        caseWriter.writeText(1, firstBlock + secondBlock);
        if (c.error == HostError::None) {
            // This leaves room for 700 - 512 = 188 more bytes, so the second block is written in
            // part and counts as a short write.
            caseFaults.limitDisk(700 - firstBlock.size());  // the first block is on the disk
        } else {
            caseFaults.failNext(Op::Write, c.error);
        }
        // The byte after the second block sends it.
        EXPECT_EQ(failureNumberOf([&] { caseWriter.writeText(1, "z"); }), c.expected);
        EXPECT_EQ(caseFiles.openFile(1) != nullptr, c.staysOpen);
        caseFiles.closeAll();
        EXPECT_EQ(caseFs.openHandleCount(), 0u);
        if (c.staysOpen) {
            // The writer empties its buffer before it makes the request, so a refused block is not
            // tried again at closing. The z was not appended either, because the failure is raised
            // first.
            EXPECT_EQ(caseFs.contents(bulletinName), firstBlock);  // the second block was lost
        } else if (c.error == HostError::None) {
            EXPECT_EQ(caseFs.contents(bulletinName), firstBlock + secondBlock.substr(0, 188));
        }
    }
}

// Network file systems and quotas report a failed write only when the file is closed.
TEST_F(TextWriterTest, WriteFailureReportedAtCloseIsTheFailureOfTheWrite) {
    struct LateCase {
        HostError error;
        int expected;
    };
    const LateCase cases[] = {
        {HostError::DiskFull, failure::DiskFull},
        {HostError::SharingConflict, failure::PermissionDenied},
        {HostError::Other, failure::PathFileAccessError},
        {HostError::DeviceFailure, failure::DeviceIoError},
        {HostError::NotReady, failure::DiskNotReady},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.error));
        FakeFileSystem caseFs;
        FaultingFileSystem caseFaults(caseFs);
        LineReader caseFiles(caseFaults, nullptr);
        caseFiles.openForOutput(bulletinName, 1);
        // A temporary writer is enough: the held bytes belong to the open file in the table, not
        // to the TextWriter, and are still there when closeAll runs.
        TextWriter(caseFiles).writeLine(1, "line");
        // Just the close request fails; the cut and the six bytes of the line are written without
        // trouble before it.
        caseFaults.failNext(Op::Close, c.error, bulletinName);
        EXPECT_EQ(failureNumberOf([&] { caseFiles.closeAll(); }), c.expected);
        EXPECT_EQ(caseFiles.openFile(1), nullptr);
        EXPECT_EQ(caseFs.openHandleCount(), 0u);
        // Nothing is open any more, so a second closeAll must raise nothing; an exception here
        // would fail the test.
        caseFiles.closeAll();
    }
    // A file read from has nothing to lose: only a failing device counts there.
    fs.addFile("C:\\DATA\\FCHRON.CFG", "x\r\n");
    files.openForInput("fchron.cfg", 1);
    faults.failNext(Op::Close, HostError::DiskFull);
    // Called without an expected failure, since the disk error reported for an input file has to
    // be ignored.
    files.closeAll();
    EXPECT_EQ(files.openFile(1), nullptr);
}

TEST_F(TextWriterTest, FailureAtClosingStillClosesTheFile) {
    openBulletin();
    writer.writeLine(1, "line");
    // The line is still in the buffer, so the next write request is the cut made during closing,
    // and that is the one refused.
    faults.failNext(Op::Write, HostError::AccessDenied, bulletinName);
    EXPECT_EQ(failureNumberOf([&] { files.closeAll(); }), failure::PathFileAccessError);
    EXPECT_EQ(files.openFile(1), nullptr);
    EXPECT_EQ(fs.openHandleCount(), 0u);
    files.closeAll();
}

// Opened OutputWay::Whole, a disk file is written by the same DOS rules (blocks of 512,
// the cut, the failures), but into a replacement: the file shows its old content until
// the closing and only the new bytes after it, never anything between.
class WholeOutputTest : public TextWriterTest {
  protected:
    void openWhole() { files.openForOutput("upload.bbs", 1, OutputWay::Whole); }
    // Longer than any new content written over it here, so a tail that was not cut away would show
    // up in the comparison.
    const std::string old = std::string(2000, 'o');
};

TEST_F(WholeOutputTest, OldContentStaysUntilTheClosingReplacesIt) {
    fs.addFile(bulletinName, old);
    openWhole();
    writer.writeText(1, std::string(1100, 'n'));
    // The 1100 bytes make two full blocks and 76 left over. The cut is sent to the replacement as
    // well, so the request sizes match those of writing in place.
    EXPECT_EQ(fs.writeSizes(), (Sizes{0, 512, 512}));
    EXPECT_EQ(bulletin(), old);
    files.closeAll();
    EXPECT_EQ(fs.writeSizes(), (Sizes{0, 512, 512, 76}));
    EXPECT_EQ(bulletin(), std::string(1100, 'n'));
    // The replacement has taken the place of the file, so none may be left behind.
    EXPECT_EQ(fs.replacementCount(), 0u);
    EXPECT_EQ(fs.openHandleCount(), 0u);
}

TEST_F(WholeOutputTest, NewFileAppearsOnlyAtTheClosing) {
    openWhole();
    writer.writeLine(1, "line");
    EXPECT_FALSE(fs.exists(bulletinName));
    // Opening must not create the file under its own name, or a run that failed later would leave
    // an empty one.
    EXPECT_EQ(fs.requestCount(Op::Create), 0u);
    files.closeAll();
    EXPECT_EQ(bulletin(), "line\r\n");
}

TEST_F(WholeOutputTest, EveryFailureLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        bool exists;
        Op op;
        HostError error;  // HostError::None with Op::Write: the disk fills
        int expected;
    };
    const std::vector<Case> cases = {
        {"disk fills", true, Op::Write, HostError::None, failure::DiskFull},
        {"disk fills, new file", false, Op::Write, HostError::None, failure::DiskFull},
        {"write refused", true, Op::Write, HostError::AccessDenied, failure::PathFileAccessError},
        {"device fails", true, Op::Write, HostError::DeviceFailure, failure::DeviceIoError},
        {"full at closing", true, Op::Close, HostError::DiskFull, failure::DiskFull},
        {"full at closing, new file", false, Op::Close, HostError::DiskFull, failure::DiskFull},
        {"no room in the folder", true, Op::OpenForReplacement, HostError::DirectoryFull,
         failure::TooManyFiles},
        {"no handle", false, Op::OpenForReplacement, HostError::NoFreeHandle,
         failure::TooManyFiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileSystem caseFs;
        FaultingFileSystem caseFaults(caseFs);
        if (c.exists) {
            caseFs.addFile(bulletinName, old);
        }
        LineReader caseFiles(caseFaults, nullptr);
        TextWriter caseWriter(caseFiles);
        // Opening, writing and closing are run as one step because the cases fail at different
        // points: some at the opening, some at a block, some at the close.
        const auto writeAndClose = [&] {
            caseFiles.openForOutput(bulletinName, 1, OutputWay::Whole);
            caseWriter.writeText(1, std::string(1100, 'n'));
            caseFiles.closeAll();
        };
        if (c.op == Op::Write && c.error == HostError::None) {
            // The first block takes 512 of the 700 bytes and the second finds room for 188, so the
            // replacement is already partly written when it is dropped.
            caseFaults.limitDisk(700);
        } else {
            // For the write cases this hits the first request, which is the cut. It is refused
            // while the table still holds the file open.
            caseFaults.failNext(c.op, c.error);
        }
        EXPECT_EQ(failureNumberOf(writeAndClose), c.expected);
        // A refused block leaves the file open, as DOS leaves it; the ending drops it.
        caseFiles.table().discardReplacements();
        EXPECT_EQ(caseFiles.openFile(1), nullptr);
        // Needed beside the comparison of contents, which is empty both for a missing file and for
        // an empty one.
        EXPECT_EQ(caseFs.exists(bulletinName), c.exists);
        EXPECT_EQ(caseFs.contents(bulletinName), c.exists ? old : "");
        EXPECT_EQ(caseFs.replacementCount(), 0u);
        EXPECT_EQ(caseFs.openHandleCount(), 0u);
    }
}

TEST_F(WholeOutputTest, OpeningRefusalsAreThoseOfTheFileItself) {
    fs.addFile("C:\\DATA\\READONLY.BBS", old);
    fs.setReadOnly("C:\\DATA\\READONLY.BBS");
    fs.addDirectory("C:\\DATA\\SUB");
    EXPECT_EQ(failureNumberOf([&] { files.openForOutput("readonly.bbs", 1, OutputWay::Whole); }),
              failure::PathFileAccessError);
    EXPECT_EQ(failureNumberOf([&] { files.openForOutput("sub", 1, OutputWay::Whole); }),
              failure::PathFileAccessError);
    EXPECT_EQ(
        failureNumberOf([&] { files.openForOutput("C:\\NODIR\\X.BBS", 1, OutputWay::Whole); }),
        failure::PathNotFound);
    // The refusals come from checking the named file itself, before any replacement is asked for.
    // Otherwise a read-only file could be replaced through its folder.
    EXPECT_EQ(fs.requestCount(Op::OpenForReplacement), 0u);
    EXPECT_EQ(fs.contents("C:\\DATA\\READONLY.BBS"), old);
    EXPECT_EQ(fs.openHandleCount(), 0u);
}

// Where the folder takes no new file but the file is writable, it is written in place.
TEST_F(WholeOutputTest, FolderTakingNoNewFileIsWrittenInPlace) {
    fs.addFile(bulletinName, old);
    fs.refuseNewFiles("C:\\DATA");
    openWhole();
    writer.writeText(1, std::string(600, 'n'));
    // Of the 600 bytes, 88 are still held. Unlike with a replacement, the old content is already
    // lost at this point, before the closing.
    EXPECT_EQ(bulletin(), std::string(512, 'n'));  // the old content went with the first block
    files.closeAll();
    EXPECT_EQ(bulletin(), std::string(600, 'n'));
    // A new file cannot come into being there at all.
    EXPECT_EQ(failureNumberOf([&] { files.openForOutput("new.bbs", 1, OutputWay::Whole); }),
              failure::PathFileAccessError);
    EXPECT_FALSE(fs.exists("C:\\DATA\\NEW.BBS"));
}

// Writing a file the run has read would destroy it: fchron.cfg or the caller log
// named as the bulletin is refused, whichever way it is written.
TEST_F(WholeOutputTest, FileTheRunHasReadIsNeverOpenedForOutput) {
    fs.addFile("C:\\DATA\\FCHRON.CFG", "config\r\n");
    files.openForInput("fchron.cfg", 1);
    // The file is closed before the attempts, so the refusal must rest on the table's record of
    // files read in this run, not on a file being open.
    files.closeAll();
    for (const OutputWay way : {OutputWay::Whole, OutputWay::InPlace}) {
        // The full path differs from the name used for reading: the file is recognised by its
        // identity, not by its spelling.
        EXPECT_EQ(failureNumberOf([&] { files.openForOutput("C:\\DATA\\FCHRON.CFG", 1, way); }),
                  failure::PathFileAccessError);
        EXPECT_EQ(files.openFile(1), nullptr);
    }
    EXPECT_EQ(fs.contents("C:\\DATA\\FCHRON.CFG"), "config\r\n");
    EXPECT_EQ(fs.requestCount(Op::OpenForReplacement), 0u);
    EXPECT_EQ(fs.openHandleCount(), 0u);
    files.openForOutput("upload.bbs", 1, OutputWay::Whole);  // any other file still opens
    files.closeAll();
    EXPECT_TRUE(fs.exists(bulletinName));
}

TEST_F(WholeOutputTest, DevicesAreWrittenDirectly) {
    fs.addCharacterDevice("C:\\DEV\\NULL");
    files.openForOutput("C:\\DEV\\NULL", 1, OutputWay::Whole);
    writer.writeLine(1, "ab");
    // Checked before closing: on a character device writeLine sends the held bytes itself, and no
    // replacement stands between the writer and the device.
    EXPECT_EQ(fs.contents("C:\\DEV\\NULL"), "ab\r\n");
    files.closeAll();
    EXPECT_EQ(fs.requestCount(Op::OpenForReplacement), 0u);
}

class CharacterDeviceWriterTest : public TextWriterTest {
  protected:
    void SetUp() override {
        fs.addCharacterDevice("C:\\DATA\\PRN", "");
        files.openForOutput("prn", 1);
    }
    std::string sent() const { return fs.contents("C:\\DATA\\PRN"); }
};

TEST_F(CharacterDeviceWriterTest, BytesGoOneAtATimeWithoutCtrlZOrCut) {
    writer.writeText(1, "ab");
    EXPECT_EQ(sent(), "a");         // one byte is held back
    // Written in octal because an octal escape ends after three digits, while \x1a followed by d
    // would take the d as one more hex digit.
    writer.writeLine(1, "c\032d");  // 032: Ctrl-Z
    EXPECT_EQ(sent(), "abcd\r\n");  // the whole line by the end of writeLine
    files.closeAll();
    EXPECT_EQ(sent(), "abcd\r\n");
    // With parentheses this means six requests of one byte each: a, b, c, d, CR and LF. The
    // absence of a 0 shows that a device gets no cut.
    EXPECT_EQ(fs.writeSizes(), Sizes(6, 1));
}

TEST_F(CharacterDeviceWriterTest, FailuresAre57AndAShortWriteClosesTheDevice) {
    faults.failNext(Op::Write, HostError::Other);
    // The CR goes into the one-byte buffer and the LF pushes it out, so it is the CR that is
    // refused. The LF is not appended and the buffer is left empty, so the next writeLine starts
    // afresh.
    EXPECT_EQ(failureNumberOf([&] { writer.writeLine(1, ""); }), failure::DeviceIoError);
    EXPECT_NE(files.openFile(1), nullptr);
    faults.failNext(Op::Write, HostError::OutOfPaper);
    EXPECT_EQ(failureNumberOf([&] { writer.writeLine(1, ""); }), failure::OutOfPaper);
    // The host reports no error but takes none of the one byte. That is a short write, which on a
    // device gives the device failure instead of a full disk and discards the file.
    faults.shortenNext(Op::Write, 0);
    EXPECT_EQ(failureNumberOf([&] { writer.writeLine(1, ""); }), failure::DeviceIoError);
    EXPECT_EQ(files.openFile(1), nullptr);
    EXPECT_EQ(fs.openHandleCount(), 0u);
}

TEST_F(TextWriterTest, NamedDevicesGetWholeWritesWithTheirOwnLineEnds) {
    struct DeviceCase {
        const char* name;
        HostDevice device;
        std::string sent;
    };
    // Named devices pass Ctrl-Z and 0xFF on, unlike the character device and the console. The two
    // cases differ in the line end: CR LF for the printer, CR alone for the serial port.
    const std::vector<DeviceCase> cases = {
        {"LPT1:BIN", HostDevice::Printer1, "ab\x1a\xff\r\nc"},
        {"COM2:9600,N,8,1", HostDevice::Serial2, "ab\x1a\xff\rc"},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs.addDevice(c.device);
        files.openForOutput(c.name, 1);
        writer.writeLine(1, "ab\x1a\xff");
        writer.writeText(1, "c");
        // Must produce no request, because a write of no bytes would be a cut.
        writer.writeText(1, "");
        files.closeAll();
        EXPECT_EQ(fs.deviceOutput(c.device), c.sent);
    }
    // Both cases share one host, so the sizes add up: 4 + 2 and 1 for the printer, 4 + 1 and 1 for
    // the serial port. Each line goes out whole with its line end, without a buffer.
    EXPECT_EQ(fs.writeSizes(), (Sizes{6, 1, 5, 1}));
    EXPECT_EQ(fs.openHandleCount(), 0u);
}

TEST_F(TextWriterTest, ScreenDeviceGoesToTheScreenWriter) {
    files.openForOutput("scrn:", 1);
    writer.writeText(1, "Uploads: ");
    writer.writeLine(1, "12");
    // Empty text is not passed to the screen, so this line shows up as a single piece, the line
    // end.
    writer.writeLine(1, "");
    files.closeAll();
    EXPECT_EQ(screen, (std::vector<std::string>{"Uploads: ", "12", "\r\n", "\r\n"}));
    EXPECT_EQ(fs.writeSizes(), Sizes{});
}

// The console output is the program's standard output: its bytes go the way the
// screen's do, in order with them, and never through a handle of its own.
TEST_F(TextWriterTest, ConsoleDeviceGoesToTheScreenWriterWithout0xFF) {
    // The host does have a console device here, so the count of 0 device openings below shows that
    // the table did not ask for it.
    fs.addDevice(HostDevice::ConsoleOut);
    files.openForOutput("CONS:", 1);
    writer.writeLine(1, "ab\x1a\xff");
    writer.writeText(1, "c");
    // Once 0xFF is removed nothing is left, and the screen must not receive an empty piece.
    writer.writeText(1, "\xff");
    files.closeAll();
    EXPECT_EQ(screen, (std::vector<std::string>{"ab\x1a", "\r\n", "c"}));
    EXPECT_EQ(fs.requestCount(Op::OpenDevice), 0u);
    EXPECT_EQ(fs.writeSizes(), Sizes{});
}

}  // namespace
}  // namespace fchron
