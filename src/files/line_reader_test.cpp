#include "files/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "failure/failure_test_support.h"
#include "failure/run_failure.h"
#include "platform/testing/fake_file_system.h"
#include "platform/testing/faulting_file_system.h"

namespace fchron {
namespace {

using namespace std::string_literals;
using Op = FakeFileSystem::Op;

const std::string logName = "C:\\DATA\\CALLERS.LOG";
const std::string ctrlZ = "\x1a";

std::string zeros(std::size_t count) {
    return std::string(count, '\0');
}

// Reads the way the caller-log scan does: while the end test gives 0, a line.
std::vector<ByteString> readAll(LineReader& reader) {
    std::vector<ByteString> lines;
    while (reader.atEnd(1) == 0) {
        lines.push_back(reader.readLine(1));
    }
    return lines;
}

class LineReaderTest : public ::testing::Test {
  protected:
    FakeFileSystem fs;
    FaultingFileSystem faults{fs};
    LineReader reader{faults, nullptr};

    void openLog(const std::string& bytes) {
        fs.addFile(logName, bytes);
        reader.openForInput("callers.log", 1);
    }

    std::vector<ByteString> readAllLines() { return readAll(reader); }
};

struct LineCase {
    std::string name;
    std::string bytes;
    // The lines read, when the case says; generated cases are judged by the plain reading.
    std::optional<std::vector<std::string>> lines;
};

// atEnd gives 0 exactly while a line is left, and readLine then fails with 62.
const std::vector<LineCase> namedCases = {
    {"crlf", "A\r\nB\r\n", {{"A", "B"}}},
    {"lf alone is data", "A\nB\n", {{"A\nB\n"}}},
    {"cr alone ends a line", "A\rB\r", {{"A", "B"}}},
    {"bare cr between whole lines", "A\r\nB\rC\r\nD\r\n", {{"A", "B", "C", "D"}}},
    {"bare cr after whole lines", "A\r\nB\r\nC\rD\r\nE", {{"A", "B", "C", "D", "E"}}},
    {"bare cr then lf alone", "A\r\nB\r\nC\r\nD\rE\nF\r\n", {{"A", "B", "C", "D", "E\nF"}}},
    {"lf cr kept", "A\n\rB\r\n", {{"A\n\rB"}}},
    {"lf run then cr kept", "A\n\n\rB", {{"A\n\n\rB"}}},
    {"second cr after lf cr ends", "A\n\r\rB", {{"A\n\r", "B"}}},
    {"zero between lf and cr", "A\n\0\rB"s, {{"A\n", "B"}}},
    {"cr cr lf", "A\r\r\nB", {{"A", "", "B"}}},
    {"ctrl z ends the data", "A\r\n" + ctrlZ + "B\r\n", {{"A"}}},
    {"ctrl z after whole lines", "A\r\nB\r\n" + ctrlZ + "C\r\n", {{"A", "B"}}},
    {"ctrl z inside a line", "AB" + ctrlZ + "CD\r\n", {{"AB"}}},
    {"empty file", "", {{}}},
    {"ctrl z first", ctrlZ + "A\r\n", {{}}},
    {"last line without end", "A\r\nB", {{"A", "B"}}},
    {"zero dropped", "A\0B\r\n"s, {{"AB"}}},
    {"zero in a line after whole lines", "A\r\nB\r\nC\0D\r\nE\r\n"s, {{"A", "B", "CD", "E"}}},
    {"zero after last line", "A\r\n\0"s, {{"A", ""}}},
    {"lone cr", "\r", {{""}}},
    {"empty lines", "\r\n\r\n\r\n", {{"", "", ""}}},
    {"bytes unchanged", "a\tB\x80\xff z\r\n", {{"a\tB\x80\xff z"}}},
    {"crlf across blocks", std::string(511, 'x') + "\r\nB\r\n", {{std::string(511, 'x'), "B"}}},
    // Runs of zero bytes shorter and longer than a word, each dropped whole.
    {"zero runs dropped",
     "A" + zeros(7) + "B" + zeros(8) + "C" + zeros(9) + "D" + zeros(17) + "\r\n",
     {{"ABCD"}}},
    {"zero run before cr lf", zeros(20) + "A" + zeros(16) + "\r\nB", {{"A", "B"}}},
    {"zero run before lf cr", "A" + zeros(9) + "\n\rB", {{"A\n\rB"}}},
    {"zero run before ctrl z", "A" + zeros(24) + ctrlZ + "B", {{"A"}}},
    {"zero run at the end", "A\r\n" + zeros(12), {{"A", ""}}},
    {"zero run across blocks", "A" + zeros(2000) + "B\r\n", {{"AB"}}},
    {"zeros make no line too long",
     zeros(40000) + std::string(32767, 'M') + "\r\n",
     {{std::string(32767, 'M')}}},
    {"byte after cr begins next block",
     std::string(511, 'x') + "\rB",
     {{std::string(511, 'x'), "B"}}},
    {"lf cr across blocks", std::string(511, 'x') + "\n\rB", {{std::string(511, 'x') + "\n\rB"}}},
    {"ctrl z first in a block", std::string(510, 'x') + "\r\n\x1a", {{std::string(510, 'x')}}},
    {"600-byte line", std::string(600, 'L') + "\r\nB", {{std::string(600, 'L'), "B"}}},
    {"longest line", std::string(32767, 'M') + "\r\n", {{std::string(32767, 'M')}}},
};

// The ends a line can meet, and the bytes that only look like one.
const std::vector<std::pair<const char*, std::string>> lineEnds = {
    {"cr lf", "\r\n"}, {"cr", "\r"},        {"lf", "\n"},      {"cr cr lf", "\r\r\n"},
    {"lf cr", "\n\r"}, {"zero", "\0\r\n"s}, {"ctrl z", ctrlZ},
};

// The named cases, then generated ones: every line end standing just before, at, across
// and just after the edge of a disk block and of the largest block, with more lines
// after it; the reading as asked says what their lines are.
std::vector<LineCase> allCases() {
    std::vector<LineCase> cases = namedCases;
    for (const std::size_t edge : {diskBlockSize, largestBlockSize}) {
        for (const auto& [endName, end] : lineEnds) {
            for (std::size_t before = edge - 3; before <= edge + 1; ++before) {
                cases.push_back({std::string(endName) + " after " + std::to_string(before),
                                 std::string(before, 'x') + end + "B" + end + "C\r\nD\r\n",
                                 std::nullopt});
            }
        }
    }
    // Short lines of every length, with every end in turn, over several disk blocks: each
    // end falls at every place of a block.
    std::string bytes;
    for (std::size_t length = 0; bytes.size() < 5 * diskBlockSize; length = (length + 1) % 71) {
        bytes += std::string(length, static_cast<char>('a' + length % 26)) +
                 lineEnds[length % (lineEnds.size() - 1)].second;
    }
    cases.push_back({"every end at every place", bytes, std::nullopt});
    cases.push_back({"a line too long", std::string(32768, 'M') + "\r\nB\r\n", std::nullopt});
    return cases;
}

// How the lines are read: one at a time (copied out, or left where they lie in the
// block), or, after each, the whole lines of the block taken without the reader, one by
// one or all at once.
enum class ReadWay { Lines, LineViews, WholeLinesOneByOne, WholeLinesAll };
constexpr ReadWay allReadWays[] = {ReadWay::Lines, ReadWay::LineViews, ReadWay::WholeLinesOneByOne,
                                   ReadWay::WholeLinesAll};

// What a reading gave, in order: each end test, each line and the failure that ended it.
// A whole line taken without the reader comes with the end test it answers.
using Transcript = std::vector<std::string>;

Transcript transcriptOf(LineReader& reader, ReadWay way, std::size_t byteCount) {
    Transcript steps;
    BlockLines wholeLines = reader.blockLines(1);
    const auto line = [&](std::string_view bytes) {
        steps.push_back("line " + std::string(bytes));
    };
    const auto wholeLine = [&](std::string_view bytes) {
        steps.push_back("end 0");
        line(bytes);
    };
    try {
        // Every line takes a byte at least.
        for (std::size_t lines = 0; lines <= byteCount + 1; ++lines) {
            steps.push_back("end " + std::to_string(reader.atEnd(1)));
            if (way == ReadWay::Lines) {
                line(reader.readLine(1));  // at the end: fails with 62
                continue;
            }
            line(reader.readLineView(1));
            std::string_view next;
            if (way == ReadWay::WholeLinesOneByOne) {
                while (wholeLines.next(next)) {
                    wholeLine(next);
                }
            } else if (way == ReadWay::WholeLinesAll) {
                // Each line's offset places it in one block: the next line begins two
                // bytes after the last one's end.
                const char* blockStart = nullptr;
                std::size_t nextOffset = 0;
                wholeLines.forEach([&](std::string_view bytes, std::size_t offset) {
                    if (blockStart != nullptr) {
                        EXPECT_EQ(offset, nextOffset);
                        EXPECT_EQ(bytes.data() - offset, blockStart);
                    }
                    blockStart = bytes.data() - offset;
                    nextOffset = offset + bytes.size() + 2;
                    wholeLine(bytes);
                });
            }
        }
        ADD_FAILURE() << "the reading never came to the end";
    } catch (const RunFailure& failure) {
        steps.push_back("failure " + std::to_string(failure.number()));
    }
    return steps;
}

// The log's blocks: 0 for disk blocks read as asked, else the size of the pieces the
// host reads ahead and hands out as blocks, ending anywhere against the lines.
constexpr std::size_t readAheadPieces[] = {0, 3, 511, 513, 700, largestBlockSize + 1, 40000};

// A file that cannot be read from `unreadableFrom` on.
Transcript readCase(const LineCase& c, std::size_t piece, ReadWay way,
                    std::size_t unreadableFrom = std::string::npos) {
    FakeFileSystem caseFs;
    FaultingFileSystem caseFaults(caseFs);
    caseFs.addFile(logName, c.bytes);
    caseFaults.failReadingFrom(logName, unreadableFrom, HostError::SharingConflict);
    caseFs.readAheadInPieces(piece);
    LineReader caseReader(caseFaults, nullptr);
    caseReader.openForInput(logName, 1);
    Transcript steps = transcriptOf(caseReader, way, c.bytes.size());
    caseReader.closeAll();
    EXPECT_EQ(caseFs.openHandleCount(), 0u);
    return steps;
}

std::vector<std::string> linesOf(const Transcript& steps) {
    std::vector<std::string> lines;
    for (const std::string& step : steps) {
        if (step.starts_with("line ")) {
            lines.push_back(step.substr(5));
        }
    }
    return lines;
}

// Where a case's file is made unreadable: at every place of a short one; in a longer one
// around the last edge of a disk block or of the largest block that it crosses, and at
// its end.
std::vector<std::size_t> unreadablePlaces(const std::string& bytes) {
    if (bytes.size() <= 64) {
        std::vector<std::size_t> places(bytes.size() + 1);
        std::iota(places.begin(), places.end(), std::size_t{0});
        return places;
    }
    const std::size_t edge = bytes.size() > largestBlockSize + 1 ? largestBlockSize : diskBlockSize;
    return {edge - 1, edge, edge + 1, bytes.size() - 1, bytes.size()};
}

// Every fast path runs the whole table, and gives what its exact twin gives: disk
// blocks read as asked and one line at a time. The lines, the end tests and the
// failures (62 at the end, 5 for a line too long, a read refused wherever the file
// cannot be read from) are the same, whatever the blocks and however the lines are taken.
TEST(LineRulesTest, EveryWayOfReadingGivesTheLinesOfThePlainReading) {
    for (const LineCase& c : allCases()) {
        SCOPED_TRACE(c.name);
        const Transcript plain = readCase(c, 0, ReadWay::Lines);
        if (c.lines) {
            EXPECT_EQ(linesOf(plain), *c.lines);
            EXPECT_EQ(Transcript(plain.end() - std::min<std::size_t>(plain.size(), 2), plain.end()),
                      (Transcript{"end -1", "failure 62"}));
        }
        for (const std::size_t piece : readAheadPieces) {
            for (const ReadWay way : allReadWays) {
                SCOPED_TRACE("piece " + std::to_string(piece) + " way " + std::to_string(int(way)));
                EXPECT_EQ(readCase(c, piece, way), plain);
            }
        }
    }
}

TEST(LineRulesTest, EveryWayOfReadingMeetsAnUnreadablePlaceAtTheSameLine) {
    for (const LineCase& c : allCases()) {
        for (const std::size_t place : unreadablePlaces(c.bytes)) {
            SCOPED_TRACE(c.name + " unreadable from " + std::to_string(place));
            const Transcript plain = readCase(c, 0, ReadWay::Lines, place);
            for (const std::size_t piece : readAheadPieces) {
                // Pieces smaller than a disk block meet every place of the short cases;
                // a long file takes thousands of them and meets nothing new.
                if (piece < diskBlockSize && c.bytes.size() > 8 * diskBlockSize) {
                    continue;
                }
                for (const ReadWay way : allReadWays) {
                    SCOPED_TRACE("piece " + std::to_string(piece) + " way " +
                                 std::to_string(int(way)));
                    EXPECT_EQ(readCase(c, piece, way, place), plain);
                }
            }
        }
    }
}

// A watcher of the blocks sees each block as it is read, before a line is cut from it:
// together, in order, they are the file's bytes.
TEST_F(LineReaderTest, BlockWatcherSeesEveryBlockBeforeItsLines) {
    struct Watcher : BlockWatcher {
        void blockArrived(std::string_view block) override { seen.append(block); }
        std::string seen;
    } watcher;
    const std::string bytes = std::string(700, 'x') + "\r\n" + std::string(400, 'y') + "\r\nz";
    openLog(bytes);
    reader.watchBlocks(1, watcher);
    EXPECT_EQ(reader.readLine(1), std::string(700, 'x'));
    EXPECT_EQ(watcher.seen, bytes.substr(0, 1024));
    EXPECT_EQ(linesOf(transcriptOf(reader, ReadWay::WholeLinesOneByOne, bytes.size())),
              (std::vector<std::string>{std::string(400, 'y'), "z"}));
    EXPECT_EQ(watcher.seen, bytes);
}

// What the host has read ahead of a disk file is handed out as blocks up to the largest,
// with one request a piece.
TEST_F(LineReaderTest, BytesReadAheadComeAsBlocksUpToTheLargest) {
    struct Watcher : BlockWatcher {
        void blockArrived(std::string_view block) override {
            sizes.push_back(block.size());
            seen.append(block);
        }
        std::vector<std::size_t> sizes;
        std::string seen;
    } watcher;
    std::vector<std::string> written;
    std::string bytes;
    while (bytes.size() < 30000) {
        written.push_back("line " + std::to_string(written.size()));
        bytes += written.back() + "\r\n";
    }
    fs.readAheadInPieces(40000);
    openLog(bytes);
    reader.watchBlocks(1, watcher);
    EXPECT_EQ(linesOf(transcriptOf(reader, ReadWay::WholeLinesAll, bytes.size())), written);
    EXPECT_EQ(watcher.seen, bytes);
    EXPECT_EQ(watcher.sizes,
              (std::vector<std::size_t>{largestBlockSize, bytes.size() - largestBlockSize}));
    // One piece, and the read that meets the end.
    EXPECT_EQ(fs.readSizes(), (std::vector<std::size_t>{40000, 40000}));
}

// Lines of every length from 0 to 70, so that their CR LF falls on every place of a
// block: the last byte, split across two blocks, the first byte.
TEST_F(LineReaderTest, LinesEndingAtEveryPlaceOfABlockComeBackWhole) {
    std::vector<ByteString> written;
    std::string bytes;
    for (int round = 0; bytes.size() < 5 * 512; ++round) {
        for (std::size_t length = 0; length <= 70; ++length) {
            written.push_back(ByteString(length, static_cast<char>('a' + (round + length) % 26)));
            bytes += written.back() + "\r\n";
        }
    }
    openLog(bytes);
    std::vector<ByteString> read;
    while (reader.atEnd(1) == 0) {
        read.emplace_back(reader.readLineView(1));
    }
    EXPECT_EQ(read, written);
}

TEST_F(LineReaderTest, LinesReadWithoutTheEndTestFollowTheSameRules) {
    openLog("A\r\n\r\nB");
    EXPECT_EQ(reader.readLine(1), "A");
    EXPECT_EQ(reader.readLine(1), "");
    EXPECT_EQ(reader.readLine(1), "B");
    EXPECT_EQ(failureNumberOf([&] { reader.readLine(1); }), failure::InputPastEndOfFile);
    EXPECT_NE(reader.openFile(1), nullptr);  // still open, at its end
}

TEST_F(LineReaderTest, ReadsOneRequestPerBlockAndNothingAtOpening) {
    std::string bytes;
    while (bytes.size() < 1300) {
        bytes += "a caller log line\r\n";
    }
    openLog(bytes);
    EXPECT_EQ(fs.requestCount(Op::Read), 0u);
    const std::vector<ByteString> lines = readAllLines();
    EXPECT_EQ(lines.size(), bytes.size() / 19);
    // Three blocks and the read that meets the end.
    EXPECT_EQ(fs.readSizes(), (std::vector<std::size_t>{512, 512, 512, 512}));
}

TEST_F(LineReaderTest, TooLongLineFailsAsSoonAsItsByte32768Arrives) {
    openLog(std::string(100000, 'x'));
    EXPECT_EQ(failureNumberOf([&] { reader.readLine(1); }), failure::IllegalFunctionCall);
    EXPECT_EQ(fs.requestCount(Op::Read), 64u);
    EXPECT_NE(reader.openFile(1), nullptr);
}

TEST_F(LineReaderTest, ShortReadsAreJoinedIntoLines) {
    openLog("first line\r\nsecond\r\n");
    faults.shortenNext(Op::Read, 3);
    EXPECT_EQ(readAllLines(), (std::vector<ByteString>{"first line", "second"}));
}

TEST_F(LineReaderTest, CharacterDeviceIsReadByteByByteInRawModeWithCtrlZAsData) {
    fs.addCharacterDevice("C:\\DATA\\AUX", "A" + ctrlZ + "\r\nB");
    reader.openForInput("aux", 1);
    ASSERT_NE(reader.openFile(1), nullptr);
    EXPECT_TRUE(reader.openFile(1)->isDevice);
    EXPECT_EQ(fs.requestCount(Op::SetRawMode), 1u);
    EXPECT_EQ(readAllLines(), (std::vector<ByteString>{"A" + ctrlZ, "B"}));
    for (std::size_t size : fs.readSizes()) {
        EXPECT_EQ(size, 1u);
    }
}

// A host that reads disk files ahead still reads a device as asked, a byte a request.
TEST_F(LineReaderTest, CharacterDeviceIsNotReadAhead) {
    fs.readAheadInPieces(700);
    fs.addCharacterDevice("C:\\DATA\\AUX", "AB\r\nC" + ctrlZ + "\r\n");
    reader.openForInput("aux", 1);
    EXPECT_EQ(readAllLines(), (std::vector<ByteString>{"AB", "C" + ctrlZ}));
    // A byte each, and the read that meets the end.
    EXPECT_EQ(fs.readSizes(), (std::vector<std::size_t>(9, 1)));
}

// Before every read whose data may be a while coming, and only then, the reader says
// so: the notices come one before each read of a device, none for a disk file.
TEST_F(LineReaderTest, ReadsThatMayWaitAreAnnouncedEachBeforeItIsMade) {
    std::vector<std::size_t> readsMadeAtNotice;
    reader.setBeforeWait([&] { readsMadeAtNotice.push_back(fs.requestCount(Op::Read)); });
    fs.addFile("C:\\DATA\\DISK.LOG", "a disk file\r\nof two lines\r\n");
    reader.openForInput("disk.log", 1);
    readAllLines();
    reader.closeAll();
    EXPECT_TRUE(readsMadeAtNotice.empty());

    for (const char* name : {"aux", "KYBD:"}) {
        SCOPED_TRACE(name);
        fs.addCharacterDevice("C:\\DATA\\AUX", "A\r\nB");
        fs.addDevice(HostDevice::Keyboard, "A\r\nB");
        fs.resetCounts();
        readsMadeAtNotice.clear();
        reader.openForInput(name, 1);
        readAllLines();
        reader.closeAll();
        const std::size_t reads = fs.requestCount(Op::Read);
        ASSERT_GT(reads, 2u);  // a device is read a byte at a time
        ASSERT_EQ(readsMadeAtNotice.size(), reads);
        for (std::size_t i = 0; i < reads; ++i) {
            EXPECT_EQ(readsMadeAtNotice[i], i);
        }
    }
}

TEST_F(LineReaderTest, RawModeRefusedFailsWith57AndLeavesTheNumberFree) {
    fs.addCharacterDevice("C:\\DATA\\AUX");
    faults.failNext(Op::SetRawMode, HostError::Other);
    EXPECT_EQ(failureNumberOf([&] { reader.openForInput("aux", 1); }), failure::DeviceIoError);
    EXPECT_EQ(reader.openFile(1), nullptr);
    EXPECT_EQ(fs.openHandleCount(), 0u);
}

struct RefusalCase {
    HostError error;
    int forFile;    // the failure on a disk file
    int forDevice;  // on a character device
};

TEST_F(LineReaderTest, RefusedBlockReadFailsAndLeavesTheFileOpen) {
    const std::vector<RefusalCase> cases = {
        {HostError::SharingConflict, failure::PermissionDenied, failure::DeviceIoError},
        {HostError::AccessDenied, failure::PathFileAccessError, failure::DeviceIoError},
        {HostError::Other, failure::PathFileAccessError, failure::DeviceIoError},
        {HostError::NotReady, failure::DiskNotReady, failure::DeviceTimeout},
        {HostError::DeviceFailure, failure::DeviceIoError, failure::DeviceIoError},
        {HostError::WrongMedium, failure::DiskMediaError, failure::DeviceIoError},
    };
    for (const RefusalCase& c : cases) {
        for (const bool device : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.error)) +
                         (device ? " device" : " file"));
            FakeFileSystem caseFs;
            FaultingFileSystem caseFaults(caseFs);
            if (device) {
                caseFs.addCharacterDevice(logName, "A\r\n");
            } else {
                caseFs.addFile(logName, "A\r\n");
            }
            LineReader caseReader(caseFaults, nullptr);
            caseReader.openForInput(logName, 1);
            caseFaults.failNext(Op::Read, c.error);
            EXPECT_EQ(failureNumberOf([&] { caseReader.readLine(1); }),
                      device ? c.forDevice : c.forFile);
            // Nothing was taken, so the line is still there.
            EXPECT_EQ(caseReader.readLine(1), "A");
            caseReader.closeAll();
        }
    }
}

struct OpenCase {
    Op op;
    HostError error;
    int expected;
};

TEST_F(LineReaderTest, OpenForInputRefusalsAreMappedAndLeaveTheNumberFree) {
    const std::vector<OpenCase> cases = {
        {Op::OpenForReading, HostError::PathNotFound, failure::PathNotFound},
        {Op::OpenForReading, HostError::SharingConflict, failure::PermissionDenied},
        {Op::OpenForReading, HostError::AccessDenied, failure::PathFileAccessError},
        {Op::OpenForReading, HostError::NotFound, failure::FileNotFound},
        {Op::OpenForReading, HostError::NoFreeHandle, failure::FileNotFound},
        {Op::OpenForReading, HostError::Other, failure::FileNotFound},
        {Op::OpenForReading, HostError::NotReady, failure::DiskNotReady},
        {Op::OpenForReading, HostError::WriteProtected, failure::PermissionDenied},
    };
    fs.addFile(logName, "A\r\n");
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.error));
        faults.failNext(c.op, c.error);
        EXPECT_EQ(failureNumberOf([&] { reader.openForInput("callers.log", 1); }), c.expected);
        EXPECT_EQ(reader.openFile(1), nullptr);
    }
    EXPECT_EQ(fs.openHandleCount(), 0u);
}

TEST_F(LineReaderTest, OpenForOutputRefusalsAreMappedByStep) {
    // The first opening of a missing file reports NotFound, which leads to the creation.
    const HostError absent = HostError::NotFound;
    struct OutputCase {
        std::vector<OpenCase> refusals;
        int expected;
        bool createdEmpty;
    };
    const std::vector<OutputCase> cases = {
        {{{Op::OpenForWriting, HostError::PathNotFound, 0}}, failure::PathNotFound, false},
        {{{Op::OpenForWriting, HostError::SharingConflict, 0}}, failure::PermissionDenied, false},
        {{{Op::OpenForWriting, HostError::AccessDenied, 0}}, failure::PathFileAccessError, false},
        {{{Op::OpenForWriting, HostError::NoFreeHandle, 0}}, failure::TooManyFiles, false},
        {{{Op::Create, HostError::DirectoryFull, 0}}, failure::TooManyFiles, false},
        {{{Op::Create, HostError::AccessDenied, 0}}, failure::PathFileAccessError, false},
        {{{Op::Create, HostError::SharingConflict, 0}}, failure::PathFileAccessError, false},
        {{{Op::Create, HostError::NotFound, 0}}, failure::FileNotFound, false},
        {{{Op::Create, HostError::NoFreeHandle, 0}}, failure::TooManyFiles, false},
        {{{Op::Create, HostError::WriteProtected, 0}}, failure::PermissionDenied, false},
        {{{Op::OpenForWriting, absent, 0}, {Op::OpenForWriting, HostError::SharingConflict, 0}},
         failure::PermissionDenied,
         true},
        {{{Op::OpenForWriting, absent, 0}, {Op::OpenForWriting, HostError::AccessDenied, 0}},
         failure::PathFileAccessError,
         true},
        {{{Op::OpenForWriting, absent, 0}, {Op::OpenForWriting, HostError::NotFound, 0}},
         failure::FileNotFound,
         true},
        {{{Op::OpenForWriting, absent, 0}, {Op::OpenForWriting, HostError::NoFreeHandle, 0}},
         failure::TooManyFiles,
         true},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.refusals.back().op)) + " " +
                     std::to_string(static_cast<int>(c.refusals.back().error)));
        FakeFileSystem caseFs;
        FaultingFileSystem caseFaults(caseFs);
        for (const OpenCase& refusal : c.refusals) {
            caseFaults.failNext(refusal.op, refusal.error);
        }
        LineReader caseReader(caseFaults, nullptr);
        EXPECT_EQ(failureNumberOf([&] { caseReader.openForOutput("upload.bbs", 1); }), c.expected);
        EXPECT_EQ(caseReader.openFile(1), nullptr);
        EXPECT_EQ(caseFs.openHandleCount(), 0u);
        EXPECT_EQ(caseFs.exists("C:\\DATA\\UPLOAD.BBS"), c.createdEmpty);
    }
}

TEST_F(LineReaderTest, OpeningFailsOnMissingFilesDirectoriesAndReadOnlyFiles) {
    fs.addFile("C:\\DATA\\READONLY.BBS", "old");
    fs.setReadOnly("C:\\DATA\\READONLY.BBS");
    fs.addDirectory("C:\\DATA\\SUB");
    EXPECT_EQ(failureNumberOf([&] { reader.openForInput("missing.log", 1); }),
              failure::FileNotFound);
    EXPECT_EQ(failureNumberOf([&] { reader.openForInput("C:\\NODIR\\CALLERS.LOG", 1); }),
              failure::PathNotFound);
    EXPECT_EQ(failureNumberOf([&] { reader.openForOutput("C:\\NODIR\\UPLOAD.BBS", 1); }),
              failure::PathNotFound);
    EXPECT_EQ(failureNumberOf([&] { reader.openForOutput("readonly.bbs", 1); }),
              failure::PathFileAccessError);
    EXPECT_EQ(failureNumberOf([&] { reader.openForInput("sub", 1); }),
              failure::PathFileAccessError);
    EXPECT_EQ(failureNumberOf([&] { reader.openForOutput("sub", 1); }),
              failure::PathFileAccessError);
    EXPECT_EQ(fs.contents("C:\\DATA\\READONLY.BBS"), "old");
    EXPECT_FALSE(fs.exists("C:\\NODIR\\UPLOAD.BBS"));
}

TEST_F(LineReaderTest, FileNumberChecksComeBeforeTheFileSystemIsAsked) {
    fs.addFile(logName, "A\r\n");
    EXPECT_EQ(failureNumberOf([&] { reader.openForInput("", 1); }), failure::BadFileNameOrNumber);
    for (const std::int16_t number : {0, 256, -1}) {
        EXPECT_EQ(failureNumberOf([&] { reader.openForInput("callers.log", number); }),
                  failure::BadFileNameOrNumber);
    }
    // The name is checked before the number.
    EXPECT_EQ(failureNumberOf([&] { reader.openForInput("a+b", 0); }), failure::BadFileName);
    reader.openForInput("callers.log", 255);
    EXPECT_EQ(failureNumberOf([&] { reader.openForInput("other.txt", 255); }),
              failure::FileAlreadyOpen);
    EXPECT_EQ(fs.requestCount(Op::OpenForReading), 1u);
}

TEST_F(LineReaderTest, SameResolvedNameTwiceFailsOnlyForOutput) {
    fs.addFile(logName, "A\r\n");
    reader.openForInput("callers.log", 1);
    reader.openForInput(logName, 2);  // input makes no such test
    EXPECT_EQ(failureNumberOf([&] { reader.openForOutput("CALLERS.LOG", 3); }),
              failure::FileAlreadyOpen);
    EXPECT_EQ(fs.requestCount(Op::OpenForWriting), 0u);
    EXPECT_EQ(reader.readLine(2), "A");
}

TEST_F(LineReaderTest, ReadingNeedsAFileOpenForInput) {
    fs.addFile(logName, "A\r\n");
    reader.openForOutput("out.txt", 2);
    EXPECT_EQ(failureNumberOf([&] { reader.readLine(1); }), failure::BadFileNameOrNumber);
    EXPECT_EQ(failureNumberOf([&] { reader.atEnd(0); }), failure::BadFileNameOrNumber);
    EXPECT_EQ(failureNumberOf([&] { reader.readLine(2); }), failure::BadFileMode);
    EXPECT_EQ(failureNumberOf([&] { reader.atEnd(2); }), failure::BadFileMode);
}

TEST_F(LineReaderTest, CloseAllClosesEverythingAndWithNothingOpenDoesNothing) {
    reader.closeAll();
    openLog("A\r\n");
    reader.openForOutput("out.txt", 7);
    reader.closeAll();
    EXPECT_EQ(reader.openFile(1), nullptr);
    EXPECT_EQ(reader.openFile(7), nullptr);
    EXPECT_EQ(fs.openHandleCount(), 0u);
    EXPECT_EQ(fs.contents("C:\\DATA\\OUT.TXT"), "");
    reader.openForInput("callers.log", 1);  // the number is free again
}

TEST_F(LineReaderTest, FailedLastWriteClosesThatFileAndLeavesLaterOnesOpen) {
    reader.openForOutput("first.txt", 1);
    reader.openForOutput("second.txt", 2);
    faults.failNext(Op::Write, HostError::SharingConflict, "C:\\DATA\\FIRST.TXT");
    EXPECT_EQ(failureNumberOf([&] { reader.closeAll(); }), failure::PermissionDenied);
    EXPECT_EQ(reader.openFile(1), nullptr);
    EXPECT_NE(reader.openFile(2), nullptr);
    reader.closeAll();
    EXPECT_EQ(fs.openHandleCount(), 0u);
}

TEST_F(LineReaderTest, CriticalErrorAtClosingFreesTheNumberFirst) {
    openLog("A\r\n");
    faults.failNext(Op::Close, HostError::NotReady);
    EXPECT_EQ(failureNumberOf([&] { reader.closeAll(); }), failure::DiskNotReady);
    EXPECT_EQ(reader.openFile(1), nullptr);
    reader.closeAll();
}

TEST_F(LineReaderTest, NamedInputDeviceEndsItsLineAtTheCarriageReturn) {
    fs.addDevice(HostDevice::Keyboard, "ab\r\ncd\r");
    reader.openForInput("KYBD:", 1);
    EXPECT_EQ(reader.readLine(1), "ab");
    EXPECT_EQ(reader.readLine(1), "\ncd");  // the LF was not taken with the CR
    EXPECT_EQ(reader.atEnd(1), -1);
    EXPECT_EQ(fs.readSizes(), (std::vector<std::size_t>(8, 1)));
}

TEST_F(LineReaderTest, MissingHostDeviceFailsWith68) {
    EXPECT_EQ(failureNumberOf([&] { reader.openForInput("COM1:9600,N,8,1", 1); }),
              failure::DeviceUnavailable);
    EXPECT_EQ(failureNumberOf([&] { reader.openForOutput("LPT2:", 1); }),
              failure::DeviceUnavailable);
    EXPECT_EQ(reader.openFile(1), nullptr);
}

}  // namespace
}  // namespace fchron

namespace fchron {
namespace {

// The files of a run, by identity: what its host options must never write over (that the
// bulletin's is the file its replacement becomes, the real host's test shows:
// tests/outputs_check.py, failing).
TEST(OpenFileTableFiles, TheFilesReadAndTheFileWrittenAsItBecomes) {
    FakeFileSystem fs;
    fs.addFile("C:\\DATA\\FCHRON.CFG", "cfg\r\n");
    fs.addFile("C:\\DATA\\OLD.BBS", "old\r\n");
    LineReader reader(fs, nullptr);
    reader.openForInput("fchron.cfg", 1);
    reader.closeAll();
    EXPECT_EQ(reader.table().filesOfTheRun().size(), 1u);
    reader.openForOutput("old.bbs", 1, OutputWay::Whole);
    reader.closeAll();
    const std::vector<FileIdentity> files = reader.table().filesOfTheRun();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], fs.identityOf(fs.openForReading("C:\\DATA\\FCHRON.CFG").handle));
    EXPECT_NE(files[1], files[0]);
}

// What a watch follows: every name opened or tried, by its resolved name, once; the
// devices are no files.
TEST(FileUseTest, EveryFileOpenedOrTriedIsNotedOnceByItsResolvedName) {
    FakeFileSystem fs;
    fs.addFile(logName, "A\r\n");
    LineReader reader{fs, [](std::string_view) {}};
    reader.openForInput("callers.log", 1);
    reader.closeAll();
    reader.openForInput("CALLERS.LOG", 1);
    reader.closeAll();
    EXPECT_EQ(failureNumberOf([&] { reader.openForInput("missing.log", 1); }),
              failure::FileNotFound);
    reader.openForOutput("bulletin.bbs", 1, OutputWay::Whole);
    reader.closeAll();
    reader.openForOutput("SCRN:", 1);
    reader.closeAll();
    reader.noteFileRead("C:\\DATA\\HISTORY.JSL");
    reader.noteFileWritten("C:\\DATA\\HISTORY.JSL");
    EXPECT_EQ(reader.fileUse().read(), (std::vector<std::string>{logName, "C:\\DATA\\MISSING.LOG",
                                                                 "C:\\DATA\\HISTORY.JSL"}));
    EXPECT_EQ(reader.fileUse().written(),
              (std::vector<std::string>{"C:\\DATA\\BULLETIN.BBS", "C:\\DATA\\HISTORY.JSL"}));
}

}  // namespace
}  // namespace fchron
