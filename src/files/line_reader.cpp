#include "files/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "failure/host_failure.h"
#include "failure/run_failure.h"
#include "files/file_cause.h"

namespace fchron {

namespace {

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char ctrlZ = '\x1a';
constexpr int noByte = -1;

// Kept out of the block input, which is asked for every line: only a file that is not
// a disk file comes here, before each of its reads.
[[gnu::noinline]] void noticeWait(FileSystem& files, const OpenFile& file) {
    if (*file.beforeWait && files.readWouldWait(file.handle)) {
        (*file.beforeWait)();
    }
}

// The input side of an open file: blocks are read on demand, one buffered read each,
// and bytes are taken from the block where the host left it.
class BlockInput {
  public:
    BlockInput(FileSystem& files, OpenFile& file) : files_(files), file_(file) {}

    // Whether a byte can be taken; meeting the end of the data (the physical end, or
    // Ctrl-Z in a disk file) clears dataLeft for good.
    bool nextByteAvailable() {
        if (!blockReady()) {
            return false;
        }
        if (!file_.isDevice && file_.block[file_.position] == ctrlZ) {
            file_.dataLeft = false;
            return false;
        }
        return true;
    }

    int takeByte() {
        if (!nextByteAvailable()) {
            return noByte;
        }
        return static_cast<unsigned char>(file_.block[file_.position++]);
    }

    void putBack() { --file_.position; }

    // The bytes from the position up to the next byte that needs a line rule (CR,
    // LF, 0x00, and in a disk file Ctrl-Z), or to the end of the block.
    std::string_view plainStretch() const {
        const std::size_t end = file_.lineRules.next(file_.position);
        return {file_.block + file_.position, end - file_.position};
    }

    // A block with a byte left to take: the next one is read when the last is used up.
    // False at the end of the data.
    bool blockReady() {
        if (!file_.dataLeft) {
            return false;
        }
        if (file_.position < file_.fillCount) {
            return true;
        }
        if (file_.beforeWait) {
            noticeWait(files_, file_);
        }
        // One request of a disk block or a device's byte, or a larger block of the bytes
        // the host has read ahead of a disk file.
        const std::size_t most = file_.isDevice ? file_.requestSize() : largestBlockSize;
        const ReadView read = files_.readView(file_.handle, file_.buffer, most);
        if (read.error != HostError::None) {
            raiseTransferFailure(read.error, file_.isDevice);
        }
        if (read.bytes.empty()) {
            file_.dataLeft = false;
            return false;
        }
        blockArrived(read.bytes.substr(0, most));
        return true;
    }

  private:
    void blockArrived(std::string_view block) {
        file_.block = block.data();
        file_.fillCount = block.size();
        file_.position = 0;
        // From a character device Ctrl-Z is data.
        file_.lineRules.map(block, file_.isDevice);
        if (file_.blockWatcher) {
            file_.blockWatcher->blockArrived(block);
        }
    }

    FileSystem& files_;
    OpenFile& file_;
};

// Cuts one line out of the input by the line rules: CR or CR LF ends it, an LF is
// data (and keeps a CR right after it as data), a zero byte is dropped.
class LineCutter {
  public:
    LineCutter(BlockInput& input, OpenFile& file, ByteString& line)
        : input_(input), file_(file), line_(line) {}

    void cut() {
        line_.clear();
        while (input_.blockReady()) {
            appendStretch(input_.plainStretch());
            if (file_.position == file_.fillCount) {
                continue;
            }
            const char b = file_.block[file_.position++];
            switch (b) {
                case carriageReturn:
                    endAtCarriageReturn();
                    return;
                case lineFeed:
                    appendLineFeeds();
                    break;
                case ctrlZ:
                    input_.putBack();
                    file_.dataLeft = false;
                    return;
                default:
                    dropZeroRun();  // a zero byte never reaches a line
                    break;
            }
        }
    }

    // The common line, once a block is read.
    bool cutWithinBlock(std::string_view& line) {
        return input_.blockReady() && nextWholeLine(file_, line);
    }

  private:
    void appendStretch(std::string_view stretch) {
        if (line_.size() + stretch.size() > static_cast<std::size_t>(maxTextLength)) {
            // The byte that would make the line too long has been taken.
            file_.position += maxTextLength - line_.size() + 1;
            raiseOrdinary(failure::IllegalFunctionCall);
        }
        line_.append(stretch);
        file_.position += stretch.size();
    }

    // The zero bytes after a dropped one, dropped with it: a caller log cut off by a
    // crash may hold a long run of them where its data never came. A fast path: see
    // doc/performance.md.
    void dropZeroRun() {
        std::size_t at = file_.position;
        for (std::uint64_t word = 0; at + sizeof word <= file_.fillCount; at += sizeof word) {
            std::memcpy(&word, file_.block + at, sizeof word);
            if (word != 0) {
                break;
            }
        }
        while (at < file_.fillCount && file_.block[at] == '\0') {
            ++at;
        }
        file_.position = at;
    }

    void appendByte(char b) {
        if (line_.size() == static_cast<std::size_t>(maxTextLength)) {
            raiseOrdinary(failure::IllegalFunctionCall);
        }
        line_.push_back(b);
    }

    void endAtCarriageReturn() {
        // A device of the device names ends its line at the CR itself, so that a
        // keyboard line is not kept waiting for one more key.
        if (file_.isNamedDevice()) {
            return;
        }
        const int next = input_.takeByte();
        if (next != noByte && next != lineFeed) {
            input_.putBack();
        }
    }

    void appendLineFeeds() {
        appendByte(lineFeed);
        int next = input_.takeByte();
        while (next == lineFeed) {
            appendByte(lineFeed);
            next = input_.takeByte();
        }
        if (next == carriageReturn) {
            appendByte(carriageReturn);
        } else if (next != noByte) {
            input_.putBack();
        }
    }

    BlockInput& input_;
    OpenFile& file_;
    ByteString& line_;
};

}  // namespace

LineReader::LineReader(FileSystem& files, ScreenWriter screen) : table_(files, std::move(screen)) {}

void LineReader::openForInput(const ByteString& name, std::int16_t fileNumber) {
    table_.open(name, fileNumber, FileMode::Input);
}

void LineReader::openForOutput(const ByteString& name, std::int16_t fileNumber, OutputWay way) {
    table_.open(name, fileNumber, FileMode::Output, way);
}

OpenFile& LineReader::inputFile(std::int16_t fileNumber) {
    OpenFile* file = table_.find(fileNumber);
    if (!file) {
        raiseOrdinary(failure::BadFileNameOrNumber);
    }
    if (file->mode != FileMode::Input) {
        raiseOrdinary(failure::BadFileMode);
    }
    return *file;
}

ByteString LineReader::readLine(std::int16_t fileNumber) {
    const std::string_view line = readLineView(fileNumber);
    try {
        return ByteString(line);
    } catch (const std::bad_alloc&) {
        raiseOrdinary(failure::OutOfStringSpace);
    }
}

std::string_view LineReader::readLineView(std::int16_t fileNumber) {
    return readLineByRule(inputFile(fileNumber));
}

std::string_view LineReader::readLineByRule(OpenFile& file) {
    try {
        return cutLineByRule(file);
    } catch (RunFailure& failure) {
        recordFileCause(failure, FileAction::Read, causeNameOf(file), table_.fileSystem());
        throw;
    }
}

std::string_view LineReader::cutLineByRule(OpenFile& file) {
    std::string_view line;
    BlockInput input(table_.fileSystem(), file);
    if (!input.nextByteAvailable()) {
        raiseOrdinary(failure::InputPastEndOfFile);
    }
    try {
        LineCutter cutter(input, file, line_);
        if (cutter.cutWithinBlock(line)) {
            return line;
        }
        cutter.cut();
        return line_;
    } catch (const std::bad_alloc&) {
        raiseOrdinary(failure::OutOfStringSpace);
    }
}

BlockLines LineReader::blockLines(std::int16_t fileNumber) {
    return BlockLines(inputFile(fileNumber));
}

void LineReader::watchBlocks(std::int16_t fileNumber, BlockWatcher& watcher) {
    inputFile(fileNumber).blockWatcher = &watcher;
}

std::int16_t LineReader::atEnd(std::int16_t fileNumber) {
    OpenFile& file = inputFile(fileNumber);
    try {
        return BlockInput(table_.fileSystem(), file).nextByteAvailable() ? 0 : -1;
    } catch (RunFailure& failure) {
        recordFileCause(failure, FileAction::Read, causeNameOf(file), table_.fileSystem());
        throw;
    }
}

void LineReader::closeAll() {
    table_.closeAll();
}

}  // namespace fchron
