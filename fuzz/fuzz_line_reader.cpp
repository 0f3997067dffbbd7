// The line reader on arbitrary bytes: it never crashes and always comes to the end,
// and the lines it returns, joined with the line ends they consumed, give back the
// input up to its first Ctrl-Z with the zero bytes removed. Read ahead the way the
// host reads a disk file, in pieces of any size that end anywhere against its blocks,
// it returns the same lines, end tests and failures as when each block is read alone,
// also when the file cannot be read from some place on.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "failure/run_failure.h"
#include "files/line_reader.h"
#include "fuzz_check.h"
#include "platform/testing/fake_file_system.h"
#include "platform/testing/faulting_file_system.h"
#include "text/byte_string.h"

namespace fchron {
namespace {

using fuzz::require;

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char zeroByte = '\0';
constexpr char ctrlZ = '\x1a';
constexpr std::int16_t fileNumber = 1;

// How the bytes reach the reader.
enum class Source {
    DiskFile,         // blocks of 512; Ctrl-Z ends the data
    ShortReads,       // the same file, but the host hands over a few bytes at a time
    CharacterDevice,  // a file name the host opens as a device: Ctrl-Z is data
    SerialPort,       // "COM1:": Ctrl-Z is data and a CR ends its line at once
};

// What the lines and their line ends must give back: the bytes, zeros dropped.
std::string filtered(std::string_view raw) {
    std::string bytes;
    std::remove_copy(raw.begin(), raw.end(), std::back_inserter(bytes), zeroByte);
    return bytes;
}

// Walks the raw input alongside the lines returned, the way the line rules consume
// it: each line must be the next bytes (zeros skipped), ended by a CR that does not
// follow one of its own LFs directly, or by the end of the data; a CR LF is one end,
// except on a device of the device names, whose line ends at the CR itself.
class ConsumptionCheck {
  public:
    ConsumptionCheck(std::string_view raw, bool namedDevice)
        : raw_(raw), namedDevice_(namedDevice) {}

    bool bytesLeft() const { return next_ < raw_.size(); }

    void line(const ByteString& line) {
        require(line.size() <= static_cast<std::size_t>(maxTextLength),
                "a line longer than the longest string came back");
        const std::size_t start = next_;
        for (const char b : line) {
            skipZeros();
            require(next_ < raw_.size() && raw_[next_] == b, "a line differs from the input");
            require(b != zeroByte, "a zero byte reached a line");
            if (b == carriageReturn) {
                require(followsOwnLineFeed(start), "a CR that ends a line was kept in it");
            }
            ++next_;
        }
        joined_ += line;
        skipZeros();
        if (next_ < raw_.size()) {
            require(raw_[next_] == carriageReturn, "a line ended before its CR");
            require(!followsOwnLineFeed(start), "a CR right after an LF ended a line");
            consumeLineEnd();
        }
        require(next_ > start, "a line came back that consumed nothing");
    }

    // The reader refused the next line as too long: it must hold more than 32767 bytes.
    void tooLong() const {
        std::size_t length = 0;
        const std::size_t start = next_;
        for (std::size_t at = start; at < raw_.size(); ++at) {
            const char b = raw_[at];
            if (b == carriageReturn && !(at > start && raw_[at - 1] == lineFeed)) {
                break;
            }
            length += b == zeroByte ? 0 : 1;
        }
        require(length > static_cast<std::size_t>(maxTextLength),
                "a line of at most 32767 bytes was refused as too long");
    }

    void end() const {
        require(next_ == raw_.size(), "the end came with input left");
        require(joined_ == filtered(raw_), "lines and line ends do not give back the input");
    }

  private:
    void skipZeros() {
        while (next_ < raw_.size() && raw_[next_] == zeroByte) {
            ++next_;
        }
    }

    bool followsOwnLineFeed(std::size_t lineStart) const {
        return next_ > lineStart && raw_[next_ - 1] == lineFeed;
    }

    void consumeLineEnd() {
        joined_ += raw_[next_++];
        if (!namedDevice_ && next_ < raw_.size() && raw_[next_] == lineFeed) {
            joined_ += raw_[next_++];
        }
    }

    std::string_view raw_;
    bool namedDevice_;
    std::size_t next_ = 0;
    std::string joined_;
};

void expectFailure(LineReader& reader, int number, const char* property) {
    try {
        reader.readLine(fileNumber);
    } catch (const RunFailure& failure) {
        require(failure.number() == number, property);
        return;
    }
    fuzz::broken(property);
}

// Reads to the end the way the caller-log scan does, the end test before every line,
// or (withEndTest false) by reading until the read fails with 62.
void readAllLines(LineReader& reader, ConsumptionCheck& check, std::size_t rawSize,
                  bool withEndTest) {
    // Every line consumes at least one byte, so more reads than bytes is a loop.
    for (std::size_t reads = 0; reads <= rawSize + 1; ++reads) {
        if (withEndTest) {
            const std::int16_t end = reader.atEnd(fileNumber);
            require(end == 0 || end == -1, "atEnd gave neither 0 nor -1");
            if (end == -1) {
                check.end();
                expectFailure(reader, failure::InputPastEndOfFile,
                              "a read at the end did not fail with 62");
                return;
            }
            require(check.bytesLeft(), "atEnd gave 0 with no input left");
        }
        ByteString line;
        try {
            line = reader.readLine(fileNumber);
        } catch (const RunFailure& failure) {
            switch (failure.number()) {
                case failure::InputPastEndOfFile:
                    require(!withEndTest, "a read after atEnd gave 0 failed with 62");
                    check.end();
                    return;
                case failure::IllegalFunctionCall:
                    check.tooLong();
                    return;
                case failure::OutOfStringSpace:
                    return;
                default:
                    fuzz::broken("readLine failed with a number other than 62, 5 or 14");
            }
        }
        check.line(line);
    }
    fuzz::broken("the reader never came to the end");
}

// The host hands over one to seven bytes a read, sizes taken from the input, for
// the first reads: every line rule then meets block boundaries, and the full blocks
// after them start at odd places.
void shortenReads(FaultingFileSystem& fs, std::string_view bytes) {
    const std::size_t shortened = std::min<std::size_t>(bytes.size() + 1, 64);
    for (std::size_t read = 0; read < shortened; ++read) {
        const auto size = static_cast<unsigned char>(bytes[read % bytes.size()]);
        fs.shortenNext(FaultingFileSystem::Op::Read, 1 + size % 7);
    }
}

void readThrough(Source source, std::string_view bytes) {
    FakeFileSystem fs;
    FaultingFileSystem faults(fs);
    ByteString name = "fuzz.txt";
    switch (source) {
        case Source::DiskFile:
            fs.addFile("C:\\DATA\\FUZZ.TXT", std::string(bytes));
            break;
        case Source::ShortReads:
            fs.addFile("C:\\DATA\\FUZZ.TXT", std::string(bytes));
            if (!bytes.empty()) {
                shortenReads(faults, bytes);
            }
            break;
        case Source::CharacterDevice:
            fs.addCharacterDevice("C:\\DATA\\FUZZ.TXT", std::string(bytes));
            break;
        case Source::SerialPort:
            fs.addDevice(HostDevice::Serial1, std::string(bytes));
            name = "COM1:";
            break;
    }
    const bool disk = source == Source::DiskFile || source == Source::ShortReads;
    const std::string_view raw = disk ? bytes.substr(0, bytes.find(ctrlZ)) : bytes;
    LineReader reader(faults, [](std::string_view) {});
    reader.openForInput(name, fileNumber);
    ConsumptionCheck check(raw, source == Source::SerialPort);
    readAllLines(reader, check, bytes.size(), source != Source::ShortReads);
    reader.closeAll();
    require(fs.openHandleCount() == 0, "closeAll left a handle open");
}

// Numbers drawn from the input itself, so that the fuzzer steers them too.
class Draw {
  public:
    explicit Draw(std::string_view bytes) {
        for (const char b : bytes) {
            state_ = (state_ ^ static_cast<unsigned char>(b)) * 1099511628211u;
        }
    }
    std::size_t below(std::size_t limit) {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>(state_ >> 33) % limit;
    }

  private:
    std::uint64_t state_ = 14695981039346656037u;
};

// What the reader gave, step by step: end tests, lines and the failure that ended it.
using Step = std::variant<std::int16_t, ByteString, int>;

std::vector<Step> transcript(FileSystem& files, std::size_t rawSize) {
    std::vector<Step> steps;
    LineReader reader(files, [](std::string_view) {});
    reader.openForInput("fuzz.txt", fileNumber);
    try {
        for (std::size_t reads = 0; reads <= rawSize + 1; ++reads) {
            const std::int16_t end = reader.atEnd(fileNumber);
            steps.emplace_back(end);
            steps.emplace_back(reader.readLine(fileNumber));  // at the end: 62
        }
        fuzz::broken("the reader never came to the end");
    } catch (const RunFailure& failure) {
        steps.emplace_back(failure.number());
    }
    reader.closeAll();
    return steps;
}

void compareWithReadAhead(std::string_view bytes) {
    Draw draw(bytes);
    const std::size_t pieceSize = 1 + draw.below(2048);
    const bool unreadable = draw.below(3) == 0;
    const std::size_t unreadableFrom = draw.below(bytes.size() + 1);
    const HostError error = draw.below(2) == 0 ? HostError::SharingConflict : HostError::Other;
    auto makeFile = [&](FakeFileSystem& fs, FaultingFileSystem& faults) {
        fs.addFile("C:\\DATA\\FUZZ.TXT", std::string(bytes));
        if (unreadable) {
            faults.failReadingFrom("C:\\DATA\\FUZZ.TXT", unreadableFrom, error);
        }
    };
    FakeFileSystem direct;
    FaultingFileSystem directFaults(direct);
    makeFile(direct, directFaults);
    FakeFileSystem host;
    FaultingFileSystem hostFaults(host);
    makeFile(host, hostFaults);
    // The host delivers short pieces now and then.
    for (std::size_t read = 0; read < 16; ++read) {
        hostFaults.shortenNext(FaultingFileSystem::Op::Read,
                               draw.below(2) == 0 ? pieceSize : 1 + draw.below(pieceSize));
    }
    host.readAheadInPieces(pieceSize);
    require(transcript(directFaults, bytes.size()) == transcript(hostFaults, bytes.size()),
            "read ahead, the reader gave other lines, end tests or failures");
    require(host.openHandleCount() == 0, "closeAll left a handle open");
}

}  // namespace
}  // namespace fchron

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fchron::Source;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fchron::readThrough(Source::DiskFile, bytes);
    fchron::readThrough(Source::ShortReads, bytes);
    fchron::compareWithReadAhead(bytes);
    // Devices are read a byte a request; the start of the input shows all their rules.
    constexpr std::size_t devicePart = 256;
    fchron::readThrough(Source::CharacterDevice, bytes.substr(0, devicePart));
    fchron::readThrough(Source::SerialPort, bytes.substr(0, devicePart));
    if (!bytes.empty() && bytes.front() == 'R') {
        fchron::readThrough(Source::DiskFile, fchron::fuzz::nearLongestLine(bytes, 'x', 16));
    }
    return 0;
}
