#include "scan/log_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "failure/run_failure.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_file_system.h"
#include "platform/testing/faulting_file_system.h"
#include "platform/testing/fake_standard_output.h"
#include "platform/testing/fake_terminal.h"
#include "scan/upload_listing.h"
#include "text/candidate_map.h"

namespace fchron {
namespace {

using namespace std::string_literals;
using Lines = std::vector<ByteString>;

ByteString padded(const ByteString& s, std::size_t width) {
    return s.size() >= width ? s.substr(0, width) : s + ByteString(width - s.size(), ' ');
}

// An entry as the bulletin lists it, built from its columns.
ByteString entryOf(const ByteString& fileText, const ByteString& caller, const ByteString& time) {
    return "     " + padded("@X0F" + fileText, 21) + padded("@X09" + caller, 28) + "@X0C" + time;
}

ByteString logOnLine(const ByteString& caller, const ByteString& time) {
    return caller + " logged on at " + time + " on 03-14-95";
}

// Four spaces bring the file text to position 20; the scanner drops the line's last
// character, here a '~' that must never reach an entry.
ByteString uploadLine(const ByteString& fileText) {
    return "    Uploaded file: " + fileText + "~";
}

std::vector<ByteString> slotsOf(const UploadWindow& window) {
    std::vector<ByteString> slots;
    for (int number = 1; number <= UploadWindow::slotCount; ++number) {
        slots.push_back(window.slot(number));
    }
    return slots;
}

void expectSameState(const ScanState& actual, const ScanState& expected) {
    EXPECT_EQ(actual.caller.callerField.text(), expected.caller.callerField.text());
    EXPECT_EQ(actual.caller.timeField.text(), expected.caller.timeField.text());
    EXPECT_EQ(slotsOf(actual.window), slotsOf(expected.window));
    EXPECT_EQ(actual.uploadCount, expected.uploadCount);
}

// What scanning some lines left, and the failure it ended with (0: none).
struct Scanned {
    ScanState state;
    int failure = 0;
};

Scanned scanLines(const std::vector<std::string_view>& lines, ScanState state) {
    try {
        for (const std::string_view line : lines) {
            scanLine(line, state);
        }
    } catch (const RunFailure& failure) {
        return {state, failure.number()};
    }
    return {state, 0};
}

// The lines scanned the two ways a line can come to the rules: as a line that lies
// elsewhere, which the rules search; and where it lies in a block the sieve was shown,
// at every offset of a word of the sieve's marks, which the sieve may pass over. Both
// ways must come to the same state and the same failure; the first is given back. Lines
// too long to lie in one block together come only the first way, as from the reader.
Scanned scannedBothWays(const Lines& lines, const ScanState& start = {}) {
    const Scanned elsewhere = scanLines({lines.begin(), lines.end()}, start);
    for (std::size_t offset = 0; offset < 64; ++offset) {
        ByteString block(offset, 'x');
        std::vector<std::size_t> starts;
        for (const ByteString& line : lines) {
            block += "\r\n";
            starts.push_back(block.size());
            block += line;
        }
        if (block.size() > CandidateMap::largestBlock) {
            break;
        }
        std::vector<std::string_view> inBlock;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            inBlock.emplace_back(block.data() + starts[i], lines[i].size());
        }
        ScanState state = start;
        state.sieve.blockArrived(block);
        Scanned sieved = scanLines(inBlock, state);
        sieved.state.sieve.forgetBlock();
        SCOPED_TRACE(testing::Message() << "lines in a block from offset " << offset);
        EXPECT_EQ(sieved.failure, elsewhere.failure);
        expectSameState(sieved.state, elsewhere.state);
    }
    return elsewhere;
}

ScanState scanned(const Lines& lines, const ScanState& start = {}) {
    Scanned both = scannedBothWays(lines, start);
    EXPECT_EQ(both.failure, 0);
    return both.state;
}

TEST(LogScannerTest, ThreeUploadsFillTheNewestSlotsOldestFirst) {
    const ScanState state = scanned({logOnLine("Ann Smith", "10:00:01"), uploadLine("A.ZIP"),
                                     "Ann Smith read a message", uploadLine("B.ZIP"),
                                     logOnLine("Bob Jones", "11:30:00"), uploadLine("C.ZIP")});
    std::vector<ByteString> expected(9);
    expected.push_back(entryOf("A.ZIP", "Ann Smith", "10:00:01"));
    expected.push_back(entryOf("B.ZIP", "Ann Smith", "10:00:01"));
    expected.push_back(entryOf("C.ZIP", "Bob Jones", "11:30:00"));
    EXPECT_EQ(slotsOf(state.window), expected);
    EXPECT_EQ(state.uploadCount, 3);
}

TEST(LogScannerTest, FourteenUploadsKeepTheLastTwelve) {
    Lines lines = {logOnLine("Cy", "08:00:00")};
    std::vector<ByteString> expected;
    for (int n = 1; n <= 14; ++n) {
        const ByteString file = "FILE" + std::to_string(n) + ".ZIP";
        lines.push_back(uploadLine(file));
        if (n > 2) {
            expected.push_back(entryOf(file, "Cy", "08:00:00"));
        }
    }
    const ScanState state = scanned(lines);
    EXPECT_EQ(slotsOf(state.window), expected);
    EXPECT_EQ(state.uploadCount, 14);
}

TEST(LogScannerTest, CallerIsCutTo24AndFileTextTo17) {
    const ScanState state = scanned({logOnLine("Bartholomew Fitzgerald-Smythe", "23:59:59"),
                                     uploadLine("VERYLONGFILENAME.ZIP")});
    EXPECT_EQ(state.window.slot(12),
              "     @X0FVERYLONGFILENAME.@X09Bartholomew Fitzgerald-S@X0C23:59:59");
}

// A caller's name is shown to every caller who reads the bulletin: ESC sequences, BELs
// and bare LFs in the caller log's text become "?", byte for byte, with the cuts where
// they were. Bytes 0x80-0xFF, "@" and the entries' own codes stay.
TEST(LogScannerTest, ControlBytesFromTheLogBecomeQuestionMarks) {
    const ByteString bomb = "\x1b[2J\x1b[1;1H";  // clear the screen, cursor home
    const ScanState state =
        scanned({"X\x07" + bomb + "\nMan\x7f\xb0\xdb@X0C logged on at 1\x1b:\t2\r:00 on 03-14-95",
                 uploadLine("A\x1b[5m\x9a.ZIP\n@N")});
    EXPECT_EQ(state.window.slot(12),
              entryOf("A?[5m\x9a.ZIP?@N", "X??[2J?[1;1H?Man?\xb0\xdb@X0C", "1?:?2?:0"));
    // The cut is that of the name as written: 24 bytes, the last ESC among them.
    const ScanState cut =
        scanned({ByteString(23, 'n') + "\x1b[31m logged on at 10:00:00", uploadLine("B.ZIP")});
    EXPECT_EQ(cut.window.slot(12), entryOf("B.ZIP", ByteString(23, 'n') + "?", "10:00:00"));
}

TEST(LogScannerTest, UploadBeforeAnyLogOnCarriesZeroBytesAndNoTime) {
    const ScanState state = scanned({"Sysop started the board", uploadLine("EARLY.ZIP")});
    EXPECT_EQ(state.window.slot(12), "     " + padded("@X0FEARLY.ZIP", 21) + ByteString(28, '\0'));
    EXPECT_EQ(state.uploadCount, 1);
}

TEST(LogScannerTest, LogOnLineAloneLeavesTheWindowAlone) {
    const ScanState state = scanned({logOnLine("Dee", "12:00:00")});
    EXPECT_EQ(slotsOf(state.window), std::vector<ByteString>(12));
    EXPECT_EQ(state.caller.callerField.text(), padded("@X09Dee", 28));
    EXPECT_EQ(state.caller.timeField.text(), "@X0C12:00:00");
    EXPECT_EQ(state.uploadCount, 0);
}

// The time of a log-on line as the next entry shows it.
struct TimeCase {
    const char* name;
    ByteString logOn;
    ByteString caller;
    ByteString time;
};

void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << c.name;
}

class LogOnTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(LogOnTimeTest, TakesEightCharactersAfterOnAt) {
    const TimeCase& c = GetParam();
    const ScanState state = scanned({c.logOn, uploadLine("T.ZIP")});
    EXPECT_EQ(state.window.slot(12), entryOf("T.ZIP", c.caller, c.time));
}

const TimeCase timeCases[] = {
    TimeCase{"usual", "Eve Adams logged on at 07:45:12 on 03-14-95", "Eve Adams", "07:45:12"},
    // Without " on at " the time is taken from position 7 of the line.
    TimeCase{"withoutOnAt", "Joe Bloggs logged on 09:00:00", "Joe Bloggs", "oggs log"},
    TimeCase{"fewerThanEightLeft", "Sue logged on at 9:15", "Sue", "9:15"},
    TimeCase{"nothingLeft", "Sue logged on at ", "Sue", ""},
    TimeCase{"onlyTheSpaceBefore", " logged on at 10:10:10", "", "10:10:10"},
    // The first place where "logged on" may stand has something else, or lies past
    // the first word of the sieve's marks; the line may be an upload line by its
    // first byte; "logged on" comes twice.
    TimeCase{"decoyBefore", "Ann lagged on, logged on at 10:00:01", "Ann lagged on,", "10:00:01"},
    TimeCase{"pastTheFirstWord", ByteString(70, 'x') + " logged on at 10:00:02",
             ByteString(24, 'x'), "10:00:02"},
    TimeCase{"beginningWithU", "Uma logged on at 10:00:03", "Uma", "10:00:03"},
    TimeCase{"beginningWithASpace", " Ann logged on at 10:00:05", " Ann", "10:00:05"},
    TimeCase{"twiceInTheLine", "Bob logged on logged on at 10:00:04", "Bob", "10:00:04"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LogOnTimeTest, testing::ValuesIn(timeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogScannerTest, TimeAtTheEndOfTheLongestLineIsEmpty) {
    // " on at " ends the line: its position plus 7 lies beyond the largest 16-bit position.
    const ByteString caller = "Max";
    const ByteString line = caller + " logged on" + ByteString(maxTextLength - 20, 'x') + " on at ";
    ASSERT_EQ(line.size(), static_cast<std::size_t>(maxTextLength));
    const ScanState state = scanned({line});
    EXPECT_EQ(state.caller.timeField.text(), "@X0C");
}

// Whether a line counts as an upload, and the file text it then gives.
struct UploadCase {
    const char* name;
    ByteString line;
    bool recognised;
    ByteString fileText;
};

void PrintTo(const UploadCase& c, std::ostream* out) {
    *out << c.name;
}

class UploadRuleTest : public testing::TestWithParam<UploadCase> {};

TEST_P(UploadRuleTest, RecognisesTheWordsAfterLeadingSpacesOnly) {
    const UploadCase& c = GetParam();
    const ScanState state = scanned({logOnLine("Fay", "01:02:03"), c.line});
    if (c.recognised) {
        EXPECT_EQ(state.window.slot(12), entryOf(c.fileText, "Fay", "01:02:03"));
        // The file field stands at positions 6 to 26 of the entry.
        EXPECT_EQ(state.window.slot(12).substr(5, 21), padded("@X0F" + c.fileText, 21));
        EXPECT_EQ(state.uploadCount, 1);
    } else {
        EXPECT_EQ(state.window.slot(12), "");
        EXPECT_EQ(state.uploadCount, 0);
    }
}

const UploadCase uploadCases[] = {
    // The rest is counted from position 20 of the line as read, not of the trimmed words.
    UploadCase{"noLeadingSpace", "Uploaded file: ABCDEF.ZIP~", true, "EF.ZIP"},
    UploadCase{"twoLeadingSpaces", "  Uploaded file: ABCDEF.ZIP~", true, "CDEF.ZIP"},
    UploadCase{"fourLeadingSpaces", "    Uploaded file: ABCDEF.ZIP~", true, "ABCDEF.ZIP"},
    UploadCase{"exactlyTwentyCharacters", "    Uploaded file: X", true, ""},
    // The line reader drops zero bytes; one that came all the same is a control byte.
    UploadCase{"zeroByteInTheName", "    Uploaded file: A\0B~"s, true, "A?B"},
    // Any number of leading spaces.
    UploadCase{"sevenLeadingSpaces", "       Uploaded file: ABCDEF.ZIP~", true, "e: ABCDEF.ZIP"},
    UploadCase{"eightLeadingSpaces", "        Uploaded file: ABCDEF.ZIP~", true, "le: ABCDEF.ZIP"},
    UploadCase{"nineLeadingSpaces", "         Uploaded file: ABCDEF.ZIP~", true, "ile: ABCDEF.ZIP"},
    UploadCase{"seventeenLeadingSpaces", ByteString(17, ' ') + "Uploaded file: X~", true,
               "loaded file: X"},
    UploadCase{"leadingTab", "\tUploaded file: ABCDEF.ZIP~", false, ""},
    UploadCase{"lowerCase", "    uploaded file: ABCDEF.ZIP~", false, ""},
    UploadCase{"capitals", "    UPLOADED FILE: ABCDEF.ZIP~", false, ""},
    UploadCase{"withoutColon", "    Uploaded file ABCDEF.ZIP~", false, ""},
    UploadCase{"notAtTheStart", "    Fay Uploaded file: ABCDEF.ZIP~", false, ""},
    UploadCase{"spacesOnly", ByteString(30, ' '), false, ""},
    UploadCase{"eightSpacesThenAZeroByte", ByteString(8, ' ') + "\0Uploaded file: ABCDEF.ZIP~"s,
               false, ""},
    UploadCase{"wordsCutShort", "        Uploaded fil", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, UploadRuleTest, testing::ValuesIn(uploadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogScannerTest, LineThatIsBothTakesItsOwnCaller) {
    const ByteString both = "Uploaded file: by Kim logged on at 11:22:33";
    const ScanState state = scanned({logOnLine("Gus", "05:05:05"), both});
    // Caller: the text before "logged on" less one character; file: from position 20 less
    // the last character, cut to 17.
    EXPECT_EQ(state.window.slot(12),
              "     @X0Fim logged on at 1@X09Uploaded file: by Kim   @X0C11:22:33");
}

class MalformedLineTest : public testing::TestWithParam<ByteString> {};

TEST_P(MalformedLineTest, RaisesIllegalFunctionCallAndChangesNothing) {
    const ScanState before = scanned({logOnLine("Hal", "06:06:06"), uploadLine("H.ZIP")});
    const Scanned after = scannedBothWays({GetParam()}, before);
    EXPECT_EQ(after.failure, failure::IllegalFunctionCall);
    expectSameState(after.state, before);
}

const ByteString malformedLines[] = {
    "logged on at 10:00:00",  // no caller before it
    "    Uploaded file: ",    // 19 bytes: nothing at 20
    "Uploaded file:",
};

INSTANTIATE_TEST_SUITE_P(Cases, MalformedLineTest, testing::ValuesIn(malformedLines));

TEST(LogScannerTest, CountGoesOnPast32767) {
    ScanState start;
    start.uploadCount = INT16_MAX;
    const ScanState state = scanned({uploadLine("A"), uploadLine("B")}, start);
    EXPECT_EQ(state.uploadCount, 32769);
    EXPECT_EQ(scanned({uploadLine("A")}, start).uploadCount, 32768);
}

// The whole scan: the caller log read through the line reader, the status screen
// ticked before and given the count after every line.
// What a scan works with: the log's file system and reader, the console on the display
// and its screen, and the scan's state.
struct ScanWorld {
    // A piece size other than 0: the log is read ahead in such pieces, as the host reads
    // a disk file, and its blocks are the bytes read ahead, of any size up to the largest.
    explicit ScanWorld(std::size_t readAheadPiece = 0) {
        fileSystem.readAheadInPieces(readAheadPiece);
        console.setUp();
    }

    const ByteString logName = "C:\\TRIBBS\\MWORK\\CALLERS.LOG";
    FakeFileSystem fileSystem;
    FaultingFileSystem faults{fileSystem};
    LineReader files{faults, [](std::string_view) {}};
    FakeStandardOutput out;
    FakeTerminal terminal;
    FakeClock clock;
    Console console{out, terminal, clock};
    StatusScreen screen{console};
    ScanState state;
};

class ScanCallerLogTest : public testing::Test, protected ScanWorld {
  protected:
    void scanLog(const ByteString& bytes) {
        fileSystem.addFile(logName, bytes);
        scanCallerLog(logName, files, screen, state);
    }

    // The failure number the scan ends with, 0 if it runs to the end.
    int failureOfScan(const ByteString* bytes) {
        try {
            if (bytes) {
                scanLog(*bytes);
            } else {
                scanCallerLog(logName, files, screen, state);
            }
        } catch (const RunFailure& failure) {
            return failure.number();
        }
        return 0;
    }

    ByteString row(int number) const {
        ByteString text;
        for (int column = 1; column <= 20; ++column) {
            text += console.cell(number, column).character;
        }
        return text;
    }
};

// The count is the true number of upload lines, in the cells from column 15 with a
// space on either side, however many the log holds.
TEST_F(ScanCallerLogTest, CountShowsEveryUploadOfALongLog) {
    ByteString log = logOnLine("Ivy", "14:00:00") + "\r\n";
    for (int i = 0; i < 40000; ++i) {
        log += uploadLine("I.ZIP") + "\r\n";
    }
    scanLog(log);
    EXPECT_EQ(state.uploadCount, 40000);
    ByteString shown;
    for (int column = 1; column <= 22; ++column) {
        shown += console.cell(6, column).character;
    }
    EXPECT_EQ(shown, "Uploads found: 40000  ");
    EXPECT_EQ(console.cell(6, 15).attribute, 14);
    EXPECT_EQ(console.cell(6, 21).attribute, 14);
}

TEST_F(ScanCallerLogTest, ScansEveryLineAndClosesTheLog) {
    scanLog(logOnLine("Ivy", "14:00:00") + "\r\n" + uploadLine("I.ZIP") + "\r\n" +
            "Ivy logged off\r\n" + uploadLine("J.ZIP") + "\r\n");
    EXPECT_EQ(state.window.slot(11), entryOf("I.ZIP", "Ivy", "14:00:00"));
    EXPECT_EQ(state.window.slot(12), entryOf("J.ZIP", "Ivy", "14:00:00"));
    EXPECT_EQ(state.uploadCount, 2);
    EXPECT_EQ(screen.spinnerIndex(), 4);  // one tick a line
    EXPECT_EQ(row(6), "Uploads found: 2    ");
    EXPECT_EQ(console.cursorRow(), 7);
    EXPECT_EQ(files.openFile(1), nullptr);
    EXPECT_EQ(fileSystem.openHandleCount(), 0u);
}

TEST_F(ScanCallerLogTest, LineFeedsAloneMakeOneLine) {
    scanLog("Uploaded file: ABCDEF.ZIP~\nUploaded file: GHIJKL.ZIP~\n");
    EXPECT_EQ(state.uploadCount, 1);
    EXPECT_EQ(screen.spinnerIndex(), 1);
    // The LF inside the line reaches the entry as "?", like every control byte.
    EXPECT_EQ(state.window.slot(12),
              "     " + padded("@X0FEF.ZIP~?Uploaded", 21) + ByteString(28, '\0'));
}

TEST_F(ScanCallerLogTest, CtrlZEndsTheLog) {
    scanLog(uploadLine("K.ZIP") + "\r\n\x1a" + uploadLine("L.ZIP") + "\r\n");
    EXPECT_EQ(state.uploadCount, 1);
    EXPECT_EQ(screen.spinnerIndex(), 1);
}

class EmptyCallerLogTest : public ScanCallerLogTest,
                           public testing::WithParamInterface<ByteString> {};

TEST_P(EmptyCallerLogTest, FirstReadFailsAfterOneTickAndNoCount) {
    const ByteString bytes = GetParam();
    EXPECT_EQ(failureOfScan(&bytes), failure::InputPastEndOfFile);
    EXPECT_EQ(screen.spinnerIndex(), 1);
    EXPECT_EQ(row(6), ByteString(20, ' '));
    EXPECT_EQ(console.cursorRow(), 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyCallerLogTest,
                         testing::Values(ByteString(), ByteString("\x1a"
                                                                  "Ivy logged on\r\n")));

TEST_F(ScanCallerLogTest, MalformedLineEndsTheScanWhereItStands) {
    const ByteString bytes =
        uploadLine("M.ZIP") + "\r\nlogged on at 10:00:00\r\n" + uploadLine("N.ZIP") + "\r\n";
    EXPECT_EQ(failureOfScan(&bytes), failure::IllegalFunctionCall);
    EXPECT_EQ(state.uploadCount, 1);
    EXPECT_EQ(screen.spinnerIndex(), 2);
    EXPECT_EQ(row(6), "Uploads found: 1    ");
    EXPECT_EQ(console.cursorRow(), 6);
}

// In stream mode every line writes its tick and then its count, in order, however many
// lines the screen shows at once; a scan that fails has written those of every line
// before, and the tick of the line it fails on. Each case scans a log of plain, log-on
// and upload lines, some cut across blocks' edges, and is compared with a scan made
// line by line through the reader (tick, read, rules, count, end test), in a world of
// its own: the same bytes, the same failure, the same count. The log is scanned as
// read block by block and as read ahead, in pieces that hold it whole or in parts.
struct StreamWorld : ScanWorld {
    // A log that is a character device, whose every read may wait, keeps what the
    // screen has written by each wait.
    enum class Log { File, Device };

    explicit StreamWorld(const ByteString& log, Log kind = Log::File,
                         std::size_t readAheadPiece = 0)
        : ScanWorld(readAheadPiece) {
        terminal.outputIsTerminal = false;
        console.setUp();
        if (kind == Log::File) {
            fileSystem.addFile(logName, log);
            return;
        }
        fileSystem.addCharacterDevice(logName, log);
        files.setBeforeWait([this] { writtenAtWaits.push_back(out.bytes().size()); });
    }

    // The failure number, 0 if the scan runs to the end.
    template <typename Scan>
    int failureOf(Scan scan) {
        try {
            scan();
        } catch (const RunFailure& failure) {
            return failure.number();
        }
        return 0;
    }

    int scan() {
        return failureOf([this] { scanCallerLog(logName, files, screen, state); });
    }

    int scanLineByLine() {
        return failureOf([this] {
            files.openForInput(logName, 1);
            do {
                screen.tick();
                scanLine(files.readLineView(1), state);
                screen.count(state.uploadCount);
            } while (files.atEnd(1) == 0);
        });
    }

    std::vector<std::size_t> writtenAtWaits;
};

// Before the reader waits for more of a log, everything due is on the screen: the
// lines before and the tick of the line being read.
TEST(ScanWaitTest, TheScreenIsWrittenUpToTheLineBeingReadBeforeEachWait) {
    const ByteString log = logOnLine("Ivy", "14:00:00") + "\r\n" + uploadLine("I.ZIP") +
                           "\r\nIvy read a message\r\nIvy paged the sysop\r\n" +
                           uploadLine("J.ZIP") + "\r\n";
    StreamWorld scanned(log, StreamWorld::Log::Device);
    StreamWorld byLine(log, StreamWorld::Log::Device);
    EXPECT_EQ(scanned.scan(), 0);
    EXPECT_EQ(byLine.scanLineByLine(), 0);
    EXPECT_EQ(scanned.out.bytes(), byLine.out.bytes());
    ASSERT_GT(byLine.writtenAtWaits.size(), log.size());
    EXPECT_EQ(scanned.writtenAtWaits, byLine.writtenAtWaits);
}

struct StreamCase {
    const char* name;
    std::size_t refusedLine;   // npos: none
    std::size_t failedReadAt;  // npos: none
};

class ScanStreamOrderTest : public testing::TestWithParam<StreamCase> {
  protected:
    static ByteString logWith(std::size_t refusedLine) {
        ByteString bytes;
        for (std::size_t i = 0; i < 300; ++i) {
            if (i == refusedLine) {
                bytes += "logged on at 10:00:00";
            } else if (i % 9 == 0) {
                bytes += logOnLine("Caller " + std::to_string(i), "10:00:00");
            } else if (i % 9 == 3 || i % 9 == 4) {
                bytes += uploadLine("F" + std::to_string(i) + ".ZIP");
            } else {
                bytes += "    Read messages in conference " + ByteString(i % 7 * 9, 'x');
            }
            bytes += "\r\n";
        }
        return bytes;
    }
};

// The log scanned through its blocks and line by line through the reader, each in a
// world of its own, in stream mode: the same failure (given back), the same bytes
// written, the same state. The scan reads the log block by block, or read ahead in
// pieces of readAheadPiece bytes.
int expectScanAsLineByLine(const ByteString& log, std::size_t readAheadPiece,
                           std::size_t failedReadAt = std::string::npos) {
    StreamWorld scanned(log, StreamWorld::Log::File, readAheadPiece);
    StreamWorld byLine(log);
    for (StreamWorld* world : {&scanned, &byLine}) {
        if (failedReadAt != std::string::npos) {
            world->faults.failReadingFrom(world->logName, failedReadAt,
                                              HostError::DeviceFailure);
        }
    }
    const int failure = scanned.scan();
    EXPECT_EQ(failure, byLine.scanLineByLine());
    EXPECT_EQ(scanned.out.bytes(), byLine.out.bytes());
    EXPECT_EQ(scanned.screen.spinnerIndex(), byLine.screen.spinnerIndex());
    expectSameState(scanned.state, byLine.state);
    return failure;
}

TEST_P(ScanStreamOrderTest, WritesWhatTheScanLineByLineWrites) {
    const StreamCase& c = GetParam();
    const ByteString log = logWith(c.refusedLine);
    for (const std::size_t piece : {std::size_t{0}, std::size_t{3000}, std::size_t{65536}}) {
        SCOPED_TRACE(piece);
        const int failure = expectScanAsLineByLine(log, piece, c.failedReadAt);
        EXPECT_EQ(failure != 0,
                  c.refusedLine != std::string::npos || c.failedReadAt != std::string::npos);
    }
}

constexpr std::size_t none = std::string::npos;

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanStreamOrderTest,
    testing::Values(
        StreamCase{"WholeLog", none, none}, StreamCase{"RefusedFirstLine", 0, none},
        StreamCase{"RefusedSecondLine", 1, none}, StreamCase{"RefusedAfterAnUpload", 5, none},
        StreamCase{"RefusedLine13", 13, none}, StreamCase{"RefusedLine40", 40, none},
        StreamCase{"RefusedLine100", 100, none}, StreamCase{"RefusedLastLine", 299, none},
        StreamCase{"ReadFailsInTheFirstBlock", none, 0},
        StreamCase{"ReadFailsInTheSecondBlock", none, 700},
        StreamCase{"ReadFailsAtABlockStart", none, 2048}, StreamCase{"ReadFailsLate", none, 9000}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// The table of cases that both ways of each scan run: the logs of the rules' cases above,
// and logs of their own: a line that is both, "logged on" at a line's start, a log-on
// line waiting for an upload when a line fails, a bare CR followed by more lines, near
// misses of both texts.
struct LogCase {
    std::string name;
    Lines lines;
};

std::vector<LogCase> logCases() {
    std::vector<LogCase> cases = {
        {"threeUploads",
         {logOnLine("Ann Smith", "10:00:01"), uploadLine("A.ZIP"), "Ann Smith read a message",
          uploadLine("B.ZIP"), logOnLine("Bob Jones", "11:30:00"), uploadLine("C.ZIP")}},
        {"longNames",
         {logOnLine("Bartholomew Fitzgerald-Smythe", "23:59:59"),
          uploadLine("VERYLONGFILENAME.ZIP")}},
        {"uploadBeforeAnyLogOn", {"Sysop started the board", uploadLine("EARLY.ZIP")}},
        {"lineThatIsBoth",
         {logOnLine("Gus", "05:05:05"), "Uploaded file: by Kim logged on at 11:22:33",
          uploadLine("G.ZIP")}},
        {"logOnAtTheStart",
         {logOnLine("Hal", "06:06:06"), uploadLine("H.ZIP"), "logged on at 10:00:00",
          uploadLine("I.ZIP")}},
        {"logOnWaitingAtAFailure",
         {logOnLine("Ann", "07:00:00"), "Ann read a message", "    Uploaded file: "}},
        {"bareCrThenMoreLines",
         {logOnLine("Kim", "09:00:00") + "\r" + uploadLine("CR.ZIP") + "\r" +
              logOnLine("Lou", "09:30:00"),
          uploadLine("AFTER.ZIP"), "\r\r", uploadLine("LAST.ZIP")}},
        {"controlBytes",
         {"X\x07\x1b[2J\nMan\x7f\xb0@X0C logged on at 1\x1b:\t2:00 on 03-14-95",
          uploadLine("A\x1b[5m\x9a.ZIP\n@N")}},
        {"nearMisses",
         {logOnLine("Ann Smith", "10:00:01"),
          uploadLine("A.ZIP"),
          "Bob Logged on at 11:00:00",
          "Bob logged  on at 11:00:00",
          uploadLine("B.ZIP"),
          "  Uploaded File: C.ZIP~",
          "\tUploaded file: D.ZIP~",
          "    Uploaded file: X",
          uploadLine("E.ZIP"),
          "x logged on at 12:00:00 Uploaded file: F.ZIP",
          "Uploaded file: logged on at 13:00:00",
          "Carol logged on",
          uploadLine("G.ZIP"),
          "logged o",
          "Uploaded file",
          uploadLine("H.ZIP"),
          logOnLine("Dee", "14:14:14") + " and logged on again",
          uploadLine("I.ZIP"),
          ByteString(300, 'n') + uploadLine("J.ZIP"),
          uploadLine("K.ZIP")}},
    };
    for (const TimeCase& c : timeCases) {
        cases.push_back({std::string("time_") + c.name, {c.logOn, uploadLine("T.ZIP")}});
    }
    for (const UploadCase& c : uploadCases) {
        cases.push_back({std::string("upload_") + c.name, {logOnLine("Fay", "01:02:03"), c.line}});
    }
    for (const ByteString& line : malformedLines) {
        cases.push_back(
            {"malformed_" + line, {logOnLine("Hal", "06:06:06"), uploadLine("H.ZIP"), line}});
    }
    return cases;
}

ByteString logOf(const Lines& lines) {
    ByteString log;
    for (const ByteString& line : lines) {
        log += line + "\r\n";
    }
    return log;
}

// Every case's lines, where they lie in a block and elsewhere.
TEST(ScanTableTest, EveryCaseScansTheSameWhereverItsLinesLie) {
    for (const LogCase& c : logCases()) {
        SCOPED_TRACE(c.name);
        scannedBothWays(c.lines);
    }
}

// Every case as a log of its own, read in disk blocks and read ahead.
TEST(ScanTableTest, EveryCaseScansAsLineByLine) {
    for (const LogCase& c : logCases()) {
        SCOPED_TRACE(c.name);
        for (const std::size_t piece : {std::size_t{0}, std::size_t{3000}, std::size_t{65536}}) {
            SCOPED_TRACE(piece);
            expectScanAsLineByLine(logOf(c.lines), piece);
        }
    }
}

// The whole table in one log, whose every line is moved across every place of a block's
// edge by a first line of the right length: the edges of 512-byte disk blocks, and the
// edge at which one block of 16 KiB, read ahead, follows another. The cases whose scan
// fails go last, one a shift in turn, as a failure ends the scan.
TEST(ScanTableTest, EveryCaseScansTheSameAcrossBlockEdges) {
    ByteString body;
    std::vector<ByteString> failingEnds;
    for (const LogCase& c : logCases()) {
        if (scannedBothWays(c.lines).failure == 0) {
            body += logOf(c.lines);
        } else {
            failingEnds.push_back(logOf(c.lines));
        }
    }
    ASSERT_FALSE(failingEnds.empty());
    // A log read plainly comes in disk blocks of 512 bytes; read ahead, in blocks of
    // 16 KiB from the start of each piece.
    constexpr std::size_t diskBlock = 512;
    constexpr std::size_t largeEdge = 16384;
    struct Edge {
        std::size_t readAheadPiece;
        std::size_t firstShift;
        std::size_t lastShift;
    };
    const Edge edges[] = {{0, 0, diskBlock}, {65536, largeEdge - 2 - body.size(), largeEdge - 2}};
    for (const Edge& edge : edges) {
        for (std::size_t shift = edge.firstShift; shift <= edge.lastShift; ++shift) {
            SCOPED_TRACE(testing::Message() << "read ahead " << edge.readAheadPiece
                                            << ", first line of " << shift << " bytes");
            const ByteString& end = failingEnds[shift % failingEnds.size()];
            expectScanAsLineByLine(ByteString(shift, 'l') + "\r\n" + body + end,
                                   edge.readAheadPiece);
            if (testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

// Every case's log scanned with records asked for, read in disk blocks and read ahead:
// the entries rebuilt from the records are the window's own, byte for byte, and asking
// for records changes nothing else of the scan.
TEST(ScanRecordsTest, EveryCaseRebuildsItsEntriesFromItsRecords) {
    for (const LogCase& c : logCases()) {
        SCOPED_TRACE(c.name);
        for (const std::size_t piece : {std::size_t{0}, std::size_t{3000}, std::size_t{65536}}) {
            SCOPED_TRACE(piece);
            StreamWorld plain(logOf(c.lines), StreamWorld::Log::File, piece);
            StreamWorld recorded(logOf(c.lines), StreamWorld::Log::File, piece);
            RecordCollector records(12, {});
            recorded.state.records = &records;
            const int failure = recorded.scan();
            EXPECT_EQ(failure, plain.scan());
            expectSameState(recorded.state, plain.state);
            EXPECT_EQ(recorded.out.bytes(), plain.out.bytes());
            if (failure == 0) {
                const UploadListing listing =
                    listUploads(records, recorded.state.uploadCount, {}, 0).listing;
                EXPECT_EQ(listing.uploadsInLog, plain.state.uploadCount);
                EXPECT_EQ(slotsOf(windowOfListing(listing)), slotsOf(plain.state.window));
            }
        }
    }
}

// The file text and the caller's name whole, not cut to their fields, control bytes and
// all; the time as the log-on rule takes it; the date of the log-on line.
TEST_F(ScanCallerLogTest, RecordsKeepTheTextsWholeWithTheTimeAndDate) {
    RecordCollector records(12, {});
    state.records = &records;
    const ByteString longName = "Bartholomew Fitzgerald-Worthington III";
    const ByteString longFile = "A_VERY_LONG_ARCHIVE_NAME.ZIP\x1b";
    scanLog(uploadLine("EARLY.ZIP") + "\r\n" + longName +
            " logged on at 09:15:41 on 11-28-94 (node 2)\r\n" + uploadLine(longFile) + "\r\n" +
            "Ann logged on at 10:00:00\r\n" + uploadLine("B.ZIP") + "\r\n");
    const UploadListing listing = listUploads(records, state.uploadCount, {}, 77).listing;
    ASSERT_EQ(listing.newestFirst.size(), 3u);
    const UploadRecord& early = listing.newestFirst[2];
    EXPECT_EQ(early.file, "EARLY.ZIP");
    EXPECT_FALSE(early.caller);
    EXPECT_FALSE(early.time);
    EXPECT_FALSE(early.date);
    const UploadRecord& whole = listing.newestFirst[1];
    EXPECT_EQ(whole.file, longFile);
    EXPECT_EQ(whole.caller, longName);
    EXPECT_EQ(whole.time, "09:15:41");
    EXPECT_EQ(whole.date, (CallDate{1994, 11, 28}));
    EXPECT_EQ(whole.firstSeen, 77);
    EXPECT_EQ(listing.newestFirst[0].caller, "Ann");
    EXPECT_FALSE(listing.newestFirst[0].date);
    EXPECT_EQ(slotsOf(windowOfListing(listing)), slotsOf(state.window));
}

TEST_F(ScanCallerLogTest, MissingLogFailsBeforeTheFirstTick) {
    fileSystem.addDirectory("C:\\TRIBBS\\MWORK");
    EXPECT_EQ(failureOfScan(nullptr), failure::FileNotFound);
    EXPECT_EQ(screen.spinnerIndex(), 0);
    EXPECT_EQ(state.uploadCount, 0);
}

}  // namespace
}  // namespace fchron
