#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <regex>
#include <stdexcept>

#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_file_system.h"
#include "platform/testing/faulting_file_system.h"
#include "platform/testing/fake_keyboard.h"
#include "platform/testing/fake_standard_output.h"
#include "platform/testing/fake_system_info.h"
#include "platform/testing/fake_terminal.h"

namespace fchron {
namespace {

const char* const configName = "C:\\DATA\\FCHRON.CFG";
const char* const logName = "C:\\TRIBBS\\MWORK\\CALLERS.LOG";
const char* const bulletinName = "C:\\TRIBBS\\UPLOAD.BBS";

std::string logOf(int uploads) {
    std::string log = "Mike Jones logged on at 19:42:10 on 11-30-94\r\n";
    for (int i = 0; i < uploads; ++i) {
        log += "    Uploaded file: A_RATHER_LONG_NAME_" + std::to_string(i) + ".ZIP \r\n";
    }
    return log;
}

class RunDriverTest : public testing::Test {
  protected:
    RunDriverTest() {
        files.addFile(configName, "Test BBS\r\nC:\\TRIBBS\r\nC:\\TRIBBS\\UPLOAD.BBS\r\n");
        files.addFile(logName, logOf(3));
    }

    RunDriver& run() {
        driver = std::make_unique<RunDriver>(host);
        EXPECT_EQ(driver->startRun(), 0);
        return *driver;
    }

    std::string row(int number) const {
        std::string text;
        for (int column = 1; column <= driver->console().width(); ++column) {
            text += driver->console().cell(number, column).character;
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    void expectTrapMessage(int rowNumber, const std::string& message) {
        // Printed over whatever the row held: the rest of the row stays.
        EXPECT_EQ(row(rowNumber).substr(0, message.size()), message);
        EXPECT_EQ(driver->console().cell(rowNumber, 1).attribute, 14);
        EXPECT_EQ(driver->console().cursorRow(), rowNumber + 1);
        EXPECT_NE(out.bytes().find('\a'), std::string::npos);  // the beep
        EXPECT_EQ(keyboard.waits(), 0);
    }

    FakeFileSystem files;
    FaultingFileSystem faults{files};
    FakeStandardOutput out;
    FakeTerminal terminal;
    FakeClock clock;
    FakeKeyboard keyboard;
    FakeSystemInfo system;
    Host host{faults, out, terminal, clock, keyboard, system};
    std::unique_ptr<RunDriver> driver;
};

TEST_F(RunDriverTest, CompleteRunWritesTheBulletinAndShowsDone) {
    run();
    EXPECT_EQ(row(7), std::string(16, ' ') + "Done!");
    EXPECT_EQ(driver->console().cell(7, 17).attribute, 10);
    EXPECT_EQ(driver->console().cursorRow(), 8);
    EXPECT_EQ(driver->trap().armed(), RunPhase::Main);
    EXPECT_EQ(driver->scan().uploadCount, 3);
    EXPECT_NE(files.contents(bulletinName).find("A_RATHER_LONG_NAM"), std::string::npos);
    EXPECT_EQ(out.bytes().find('\a'), std::string::npos);
    EXPECT_EQ(keyboard.waits(), 0);
    EXPECT_EQ(files.openHandleCount(), 0u);
    EXPECT_TRUE(system.breakSetting);  // the setting found at start is put back
}

// The run works on a screen of a display mode whatever the terminal's size: on one
// too small for it the run is the same, and only the view of it is cut.
// Records asked for without exclusions or history: the bulletin stays the DOS
// program's, byte for byte, and the run lists its uploads newest first.
TEST_F(RunDriverTest, RecordsAloneLeaveTheBulletinAsItIs) {
    run();
    const std::string plain = files.contents(bulletinName);
    files.addFile(bulletinName, "");
    driver = std::make_unique<RunDriver>(host);
    driver->askForRecords({});
    EXPECT_EQ(driver->startRun(), 0);
    EXPECT_EQ(files.contents(bulletinName), plain);
    ASSERT_TRUE(driver->listed());
    const UploadListing& listing = driver->listed()->listing;
    ASSERT_EQ(listing.newestFirst.size(), 3u);
    EXPECT_EQ(listing.uploadsInLog, 3);
    EXPECT_EQ(listing.newestFirst[0].file, "A_RATHER_LONG_NAME_2.ZIP");
    EXPECT_EQ(listing.newestFirst[0].caller, "Mike Jones");
    EXPECT_EQ(listing.newestFirst[0].date, (CallDate{1994, 11, 30}));
}

// An exclusion shapes the bulletin: the excluded uploads never enter it and the older
// ones take their places; the status screen still counts every upload line.
TEST_F(RunDriverTest, ExcludedUploadsLeaveTheBulletin) {
    RecordRequest request;
    request.exclusions.excludeFile("*_1.zip");
    request.shapesBulletin = true;
    driver = std::make_unique<RunDriver>(host);
    driver->askForRecords(request);
    EXPECT_EQ(driver->startRun(), 0);
    // The file field shows the first 17 bytes of each name only.
    const std::string bulletin = files.contents(bulletinName);
    const std::string entry = "     @X0FA_RATHER_LONG_NAM@X09Mike Jones";
    const std::size_t first = bulletin.find(entry);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(bulletin.find(entry, first + 1), std::string::npos);
    EXPECT_EQ(bulletin.find(entry, bulletin.find(entry, first + 1) + 1), std::string::npos);
    EXPECT_EQ(driver->scan().uploadCount, 3);
    EXPECT_EQ(row(6).substr(0, 16), "Uploads found: 3");
    ASSERT_TRUE(driver->listed());
    EXPECT_EQ(driver->listed()->listing.newestFirst.size(), 2u);
}

TEST_F(RunDriverTest, ASmallTerminalRunsTheSameRun) {
    for (const TerminalSize size :
         {TerminalSize{80, 6}, TerminalSize{16, 25}, TerminalSize{80, 5}, TerminalSize{15, 25}}) {
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        files.addFile(bulletinName, "");
        out.clearBytes();
        terminal.terminalSize = size;
        run();
        EXPECT_EQ(driver->console().width(), 80);
        EXPECT_EQ(driver->console().height(), 25);
        EXPECT_EQ(row(7), std::string(16, ' ') + "Done!");
        EXPECT_EQ(out.bytes().find('\a'), std::string::npos);  // no trap
        EXPECT_NE(files.contents(bulletinName).find("A_RATHER_LONG_NAM"), std::string::npos);
    }
}

TEST_F(RunDriverTest, OldSystemsAreRefusedBeforeAnythingIsShown) {
    struct Case {
        SystemVersion version;
        std::string output;
    };
    const Case cases[] = {{{1, 25}, ""},
                          {{2, 0}, "\r\nRequires DOS 2.10 or later\r\n"},
                          {{2, 9}, "\r\nRequires DOS 2.10 or later\r\n"}};
    for (const Case& c : cases) {
        FakeStandardOutput output;
        FakeFileSystem untouched;
        Host refusedHost{untouched, output, terminal, clock, keyboard, system};
        system.reported = c.version;
        RunDriver refused(refusedHost);
        EXPECT_EQ(refused.startRun(), 0);
        EXPECT_EQ(output.bytes(), c.output);
        EXPECT_EQ(untouched.requestCount(FakeFileSystem::Op::OpenForReading), 0u);
        EXPECT_EQ(keyboard.waits(), 0);
    }
}

TEST_F(RunDriverTest, VersionTwoTenIsEnough) {
    system.reported = {2, 10};
    run();
    EXPECT_EQ(driver->scan().uploadCount, 3);
}

TEST_F(RunDriverTest, MissingConfigurationAtRowFour) {
    faults.failAlways(FakeFileSystem::Op::OpenForReading, HostError::NotFound, configName);
    run();
    expectTrapMessage(4, "fchron.cfg not found!");
    EXPECT_EQ(driver->trap().armed(), RunPhase::ConfigOpen);
}

TEST_F(RunDriverTest, DriveNotReadyOnTheConfigurationIsNotFoundWithoutAPrompt) {
    faults.failNext(FakeFileSystem::Op::OpenForReading, HostError::NotReady, configName);
    run();
    expectTrapMessage(4, "fchron.cfg not found!");
}

TEST_F(RunDriverTest, ShortConfigurationIsInvalid) {
    files.addFile(configName, "Test BBS\r\nC:\\TRIBBS\r\n");
    run();
    expectTrapMessage(4, "Invalid fchron.cfg");
    EXPECT_EQ(files.openHandleCount(), 0u);
}

TEST_F(RunDriverTest, MalformedLogFailsDuringTheScan) {
    files.addFile(logName, "Line one\r\nlogged on at position one\r\n");
    run();
    expectTrapMessage(6, "Fatal Error");  // after the second line's tick
    EXPECT_EQ(row(6), "Fatal Errornd: 0");
    EXPECT_FALSE(files.exists(bulletinName));
}

TEST_F(RunDriverTest, WriteProtectedBulletinIsAFatalError) {
    files.addFile(bulletinName, "old bulletin");
    faults.failAlways(FakeFileSystem::Op::OpenForWriting, HostError::WriteProtected, bulletinName);
    run();
    expectTrapMessage(7, "Fatal Error");
    EXPECT_EQ(files.contents(bulletinName), "old bulletin");
}

TEST_F(RunDriverTest, FullDiskReportedOnlyAtClosingIsAFatalError) {
    files.addFile(bulletinName, "old bulletin");
    faults.failNext(FakeFileSystem::Op::Close, HostError::DiskFull, bulletinName);
    run();
    expectTrapMessage(7, "Fatal Error");
    EXPECT_EQ(files.openHandleCount(), 0u);
}

// On a terminal the console device prints where the screen's cursor is, after what was
// drawn before it, as the screen's own text does.
TEST_F(RunDriverTest, ConsoleDeviceOnATerminalPrintsAtTheCursor) {
    files.addDevice(HostDevice::ConsoleOut);
    files.addFile(configName, "Test BBS\r\nC:\\TRIBBS\r\nCONS:\r\n");
    run();
    const std::string frame = " @X0A" + std::string(57, '=');
    int signature = 0;
    for (int r = 2; r <= driver->console().height(); ++r) {
        if (row(r).starts_with("    @X08Filechronicle! v1.1 - ") && row(r - 1) == frame) {
            signature = r;
        }
    }
    // Twenty lines from row 7: the window's last row is 24, so it scrolls three times.
    EXPECT_EQ(signature, 22);
    // "Done!" goes where it always goes, over the heading that has scrolled there.
    EXPECT_EQ(row(7), "  @X0BLast DozenDone!ads to Test BBS");
    EXPECT_EQ(files.deviceOutput(HostDevice::ConsoleOut), "");
}

// A refused block leaves the bulletin open, as DOS leaves it; the ending then drops
// what was written, and callers still find the old bulletin.
TEST_F(RunDriverTest, RefusedWriteLeavesTheOldBulletin) {
    files.addFile(logName, logOf(12));  // a bulletin of more than one block
    files.addFile(bulletinName, "old bulletin");
    faults.failNext(FakeFileSystem::Op::Write, HostError::AccessDenied, bulletinName);
    run();
    expectTrapMessage(7, "Fatal Error");
    EXPECT_EQ(files.contents(bulletinName), "old bulletin");
    EXPECT_EQ(files.replacementCount(), 0u);
    EXPECT_EQ(files.openHandleCount(), 0u);
}

// How the run ended, for the host's options: the first failure, the trap that took it
// and which file it concerns. The plain run shows none of it.
TEST_F(RunDriverTest, OutcomeKeepsTheFailureItsTrapAndItsCause) {
    run();
    EXPECT_FALSE(driver->outcome().failure);

    struct Case {
        const char* name;
        std::function<void()> setUp;
        RunPhase trap;
        int number;
        FileAction action;
        std::string fileName;
        std::string note;
    };
    const Case cases[] = {
        {"no log",
         [&] {
             faults.failAlways(FakeFileSystem::Op::OpenForReading, HostError::NotFound, logName);
         },
         RunPhase::Main, failure::FileNotFound, FileAction::OpenForReading, logName, ""},
        {"short config", [&] { files.addFile(configName, "Test BBS\r\nC:\\TRIBBS\r\n"); },
         RunPhase::ConfigRead, failure::InputPastEndOfFile, FileAction::Read, configName,
         "2 lines found, 3 needed"},
        {"malformed log", [&] { files.addFile(logName, "logged on\r\n"); }, RunPhase::Main,
         failure::IllegalFunctionCall, FileAction::WhileReading, logName, ""},
        {"full disk", [&] { faults.limitDisk(100); },
         RunPhase::Main, failure::DiskFull, FileAction::Write, bulletinName, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files = FakeFileSystem();
        faults.clearFailures();
        files.addFile(configName, "Test BBS\r\nC:\\TRIBBS\r\nC:\\TRIBBS\\UPLOAD.BBS\r\n");
        files.addFile(logName, logOf(30));
        c.setUp();
        run();
        const RunOutcome& outcome = driver->outcome();
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.trappedBy, c.trap);
        EXPECT_EQ(outcome.failure->number(), c.number);
        ASSERT_TRUE(outcome.failure->cause());
        EXPECT_EQ(outcome.failure->cause()->action, c.action);
        EXPECT_EQ(outcome.failure->cause()->fileName, c.fileName);
        EXPECT_EQ(outcome.failure->cause()->note, c.note);
        EXPECT_TRUE(outcome.failure->cause()->host);
    }
}

// A malformed caller log is trapped while the log is still open; closing it in the
// ending then meets a device failure, which no trap may take.
class FailureWhileClosing : public RunDriverTest {
  protected:
    FailureWhileClosing() {
        files.addFile(logName, "Mike Jones logged on at 19:42:10\r\nlogged on\r\n");
        faults.failAlways(FakeFileSystem::Op::Close, HostError::DeviceFailure, logName);
    }

    static std::string report() {
        return "\r\nDevice I/O error in line No line number in module FCHRON   at address "
               "[0-9A-F]{4}:[0-9A-F]{4}\r\n";
    }
};

TEST_F(FailureWhileClosing, IsReportedAndPromptsOnTheConsole) {
    keyboard.type('x');  // typed before the prompt: must not end the wait
    run();
    EXPECT_EQ(row(6).substr(0, 11), "Fatal Error");
    EXPECT_EQ(row(7), "");
    EXPECT_TRUE(std::regex_match(row(8), std::regex("Device I/O error in line No line number "
                                                    "in module FCHRON   at address .*")));
    EXPECT_EQ(row(9), "");
    EXPECT_EQ(row(10), "Hit any key to return to system");
    EXPECT_EQ(keyboard.discarded(), 1);
    EXPECT_EQ(keyboard.waits(), 1);
    EXPECT_FALSE(keyboard.keyPendingAtWait());
    EXPECT_EQ(driver->console().cursorRow(), 11);
    EXPECT_EQ(files.openHandleCount(), 0u);
    // The second failure was reported, never taken by a trap: one trap message only.
    for (int r = 7; r <= 11; ++r) {
        EXPECT_EQ(row(r).find("Fatal Error"), std::string::npos) << r;
    }
}

TEST_F(FailureWhileClosing, OutcomeIsTheTrappedFailureThatCameFirst) {
    run();
    const RunOutcome& outcome = driver->outcome();
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number(), failure::IllegalFunctionCall);
    EXPECT_EQ(outcome.trappedBy, RunPhase::Main);
}

TEST_F(FailureWhileClosing, GoesIntoARedirectedOutputWithoutAPrompt) {
    terminal.outputIsTerminal = false;
    run();
    EXPECT_TRUE(std::regex_search(out.bytes(), std::regex("\aFatal Error\r\n" + report() + "$")))
        << out.bytes();
    EXPECT_EQ(keyboard.waits(), 0);
}

TEST_F(FailureWhileClosing, NoPromptWhenOnlyInputIsRedirected) {
    terminal.inputIsTerminal = false;
    run();
    EXPECT_EQ(row(10), "");
    EXPECT_EQ(keyboard.waits(), 0);
}

// A host whose reads throw: what the run's own bookkeeping cannot account for.
struct UnexpectedError : std::logic_error {
    UnexpectedError() : std::logic_error("unexpected") {}
};

template <typename Exception>
class ThrowingFileSystem : public FakeFileSystem {
  public:
    TransferResult read(FileHandle, char*, std::size_t) override { throw Exception(); }
};

struct StreamRun {
    std::string bytes;
    RunOutcome outcome;
};

// The host's services but its files, faked, for a run on a file system of a test's own.
struct FakeServices {
    // One whole run; `afterwards` looks at the driver once it has ended.
    void run(FileSystem& files, const std::function<void(const RunDriver&)>& afterwards = {}) {
        Host host{files, out, terminal, clock, keyboard, system};
        RunDriver driver(host);
        EXPECT_EQ(driver.startRun(), 0);
        if (afterwards) {
            afterwards(driver);
        }
    }

    FakeStandardOutput out;
    FakeTerminal terminal;
    FakeClock clock;
    FakeKeyboard keyboard;
    FakeSystemInfo system;
};

// A stream-mode run with the usual configuration on these host files: what it wrote,
// how it ended.
StreamRun streamRunOn(FakeFileSystem& files) {
    files.addFile(configName, "Test BBS\r\nC:\\TRIBBS\r\nC:\\TRIBBS\\UPLOAD.BBS\r\n");
    FakeServices services;
    services.terminal.outputIsTerminal = false;
    StreamRun result;
    services.run(files, [&](const RunDriver& driver) { result.outcome = driver.outcome(); });
    EXPECT_EQ(files.openHandleCount(), 0u);
    result.bytes = services.out.bytes();
    return result;
}

// The same on a host whose reads throw `Exception`.
template <typename Exception>
StreamRun streamRunWithThrowingReads() {
    ThrowingFileSystem<Exception> files;
    return streamRunOn(files);
}

TEST(RunDriverExceptions, AnUnexpectedExceptionIsAnInternalFailureReportedUntrapped) {
    const auto [out, outcome] = streamRunWithThrowingReads<UnexpectedError>();
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->failureClass(), FailureClass::Internal);
    EXPECT_FALSE(outcome.trappedBy);
    EXPECT_TRUE(std::regex_search(
        out, std::regex("Written by the Filechronicle developers\r\n\r\nString space "
                        "corrupt in line No line number in module FCHRON   at address "
                        "[0-9A-F]{4}:[0-9A-F]{4}\r\n$")))
        << out;
}

TEST(RunDriverExceptions, RunningOutOfMemoryIsTheOrdinaryOutOfStringSpace) {
    const std::string out = streamRunWithThrowingReads<std::bad_alloc>().bytes;
    // Trapped like any ordinary failure: reading the configuration is armed.
    EXPECT_TRUE(out.ends_with("\aInvalid fchron.cfg\r\n")) << out;
}

// A terminal whose size cannot be taken for want of memory: the screen's model is the
// first memory the run sets up.
struct TerminalWithoutMemory : FakeTerminal {
    std::optional<TerminalSize> size() override { throw std::bad_alloc(); }
};

TEST_F(RunDriverTest, NoMemoryForTheScreenIsTheStartUpRefusal) {
    TerminalWithoutMemory starved;
    Host starvedHost{files, out, starved, clock, keyboard, system};
    RunDriver refused(starvedHost);
    EXPECT_EQ(refused.startRun(), 0);
    EXPECT_EQ(out.bytes(), "\r\nOut of memory\r\n");  // its own line, no banner
    EXPECT_EQ(files.requestCount(FakeFileSystem::Op::OpenForReading), 0u);
    EXPECT_EQ(keyboard.waits(), 0);
}

// Closing the caller log in the ending runs out of memory: reported untrapped as the
// ordinary 14, not taken for broken bookkeeping, and never swallowed.
struct FileSystemOutOfMemoryAtSecondClose : FakeFileSystem {
    HostError close(FileHandle handle) override {
        const HostError error = FakeFileSystem::close(handle);
        if (++closes == 2) {
            throw std::bad_alloc();
        }
        return error;
    }
    int closes = 0;
};

TEST(RunDriverExceptions, OutOfMemoryWhileClosingIsReportedAsOutOfStringSpace) {
    FileSystemOutOfMemoryAtSecondClose files;
    files.addFile(logName, "Mike Jones logged on at 19:42:10\r\nlogged on\r\n");
    const std::string out = streamRunOn(files).bytes;
    EXPECT_TRUE(std::regex_search(
        out, std::regex("\aFatal Error\r\n\r\nOut of string space in line No line "
                        "number in module FCHRON   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$")))
        << out;
}

// A file system that notes, at every read of the caller log, how often standard output
// had been flushed by then.
class WatchedLogFiles : public FakeFileSystem {
  public:
    explicit WatchedLogFiles(const FakeStandardOutput& out) : out_(out) {}
    TransferResult read(FileHandle handle, char* buffer, std::size_t size) override {
        if (isCharacterDevice(handle)) {
            flushesAtRead.push_back(out_.flushes());
        }
        return FakeFileSystem::read(handle, buffer, size);
    }
    std::vector<int> flushesAtRead;

  private:
    const FakeStandardOutput& out_;
};

// The clock stands still, so no frame is due; yet every read of a caller log that is a
// device, which may wait for its data, finds the screen drawn and flushed just before.
TEST(RunDriverWaits, EveryReadThatMayWaitFindsTheScreenDrawn) {
    FakeServices services;
    WatchedLogFiles files(services.out);
    files.addFile(configName, "Test BBS\r\nC:\\TRIBBS\r\nC:\\TRIBBS\\UPLOAD.BBS\r\n");
    files.addCharacterDevice(logName, logOf(2));
    services.run(files, [](const RunDriver& driver) { EXPECT_EQ(driver.scan().uploadCount, 2); });
    ASSERT_GT(files.flushesAtRead.size(), 2u);
    for (std::size_t read = 1; read < files.flushesAtRead.size(); ++read) {
        EXPECT_GT(files.flushesAtRead[read], files.flushesAtRead[read - 1]) << "read " << read;
    }
}

}  // namespace
}  // namespace fchron
