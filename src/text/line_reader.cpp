#include "text/line_reader.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "run/critical_error.h"
#include "run/run_failure.h"
#include "text/name_resolver.h"
#include "text/text_writer.h"

namespace fchron {

namespace {

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char ctrlZ = '\x1a';
constexpr int noByte = -1;

// A disk or device failure is the same failure whichever request met it.
void raiseIfCritical(HostError error, bool onCharacterDevice) {
    if (isCriticalError(error)) {
        convertCriticalError(error, onCharacterDevice);
    }
}

[[noreturn]] void raiseInputOpenFailure(HostError error) {
    raiseIfCritical(error, false);
    switch (error) {
        case HostError::PathNotFound:
            raiseOrdinary(failure::PathNotFound);
        case HostError::SharingConflict:
            raiseOrdinary(failure::PermissionDenied);
        case HostError::AccessDenied:
            raiseOrdinary(failure::PathFileAccessError);
        default:
            raiseOrdinary(failure::FileNotFound);
    }
}

// Opening for output asks the host up to three times; the same report can mean
// different failures at each.
enum class OutputStep { FirstOpening, Creation, OpeningAfterCreation };

[[noreturn]] void raiseOutputOpenFailure(HostError error, OutputStep step) {
    raiseIfCritical(error, false);
    switch (error) {
        case HostError::PathNotFound:
            if (step == OutputStep::FirstOpening) {
                raiseOrdinary(failure::PathNotFound);
            }
            break;
        case HostError::SharingConflict:
            raiseOrdinary(step == OutputStep::Creation ? failure::PathFileAccessError
                                                       : failure::PermissionDenied);
        case HostError::AccessDenied:
            raiseOrdinary(failure::PathFileAccessError);
        case HostError::NotFound:
            if (step != OutputStep::FirstOpening) {
                raiseOrdinary(failure::FileNotFound);
            }
            break;
        default:
            break;
    }
    raiseOrdinary(failure::TooManyFiles);
}

[[noreturn]] void raiseDeviceOpenFailure(HostError error) {
    raiseIfCritical(error, true);
    switch (error) {
        case HostError::SharingConflict:
            raiseOrdinary(failure::PermissionDenied);
        case HostError::AccessDenied:
            raiseOrdinary(failure::PathFileAccessError);
        default:
            raiseOrdinary(failure::DeviceUnavailable);
    }
}

[[noreturn]] void raiseReadFailure(HostError error, bool isDevice) {
    raiseIfCritical(error, isDevice);
    if (isDevice) {
        raiseOrdinary(failure::DeviceIoError);
    }
    raiseOrdinary(error == HostError::SharingConflict ? failure::PermissionDenied
                                                      : failure::PathFileAccessError);
}

HostDevice hostDeviceOf(NamedDevice device) {
    switch (device) {
        case NamedDevice::Keyboard:
            return HostDevice::Keyboard;
        case NamedDevice::Serial1:
            return HostDevice::Serial1;
        case NamedDevice::Serial2:
            return HostDevice::Serial2;
        case NamedDevice::Printer1:
            return HostDevice::Printer1;
        case NamedDevice::Printer2:
            return HostDevice::Printer2;
        case NamedDevice::Printer3:
            return HostDevice::Printer3;
        default:
            return HostDevice::ConsoleOut;
    }
}

// The common line: plain bytes, then CR LF, all in the block held. It is taken in one
// piece, as a view of the block, without asking the host for anything; anything else
// (a line end at the block's edge, an LF or zero byte in the line, Ctrl-Z, a used-up
// block) is left to the whole rule, with nothing taken yet.
[[gnu::always_inline]] inline bool takeLineWithinBlock(OpenFile& file, std::string_view& line) {
    if (!file.dataLeft || file.position >= file.fillCount) {
        return false;
    }
    // Ctrl-Z at the position is a rule byte itself, and a device's block is one byte,
    // so neither comes this way.
    const std::size_t lineEnd = file.lineRules.next(file.position);
    if (lineEnd + 1 >= file.fillCount || file.buffer[lineEnd] != carriageReturn ||
        file.buffer[lineEnd + 1] != lineFeed) {
        return false;
    }
    line = {file.buffer.data() + file.position, lineEnd - file.position};
    file.position = lineEnd + 2;
    return true;
}

// Kept out of the block input, which is asked for every line: only a file that is not
// a disk file comes here, before each of its reads.
[[gnu::noinline]] void noticeWait(FileSystem& files, const OpenFile& file) {
    if (*file.beforeWait && files.readWouldWait(file.handle)) {
        (*file.beforeWait)();
    }
}

// The input side of an open file: blocks are read on demand, one request each, and
// bytes are taken from the block held in the buffer.
class BlockInput {
  public:
    BlockInput(FileSystem& files, OpenFile& file) : files_(files), file_(file) {}

    // Whether a byte can be taken; meeting the end of the data (the physical end, or
    // Ctrl-Z in a disk file) clears dataLeft for good.
    bool nextByteAvailable() {
        if (!fillBuffer()) {
            return false;
        }
        if (!file_.isDevice && file_.buffer[file_.position] == ctrlZ) {
            file_.dataLeft = false;
            return false;
        }
        return true;
    }

    int takeByte() {
        if (!nextByteAvailable()) {
            return noByte;
        }
        return static_cast<unsigned char>(file_.buffer[file_.position++]);
    }

    void putBack() { --file_.position; }

    // The bytes from the position up to the next byte that needs a line rule (CR,
    // LF, 0x00, and in a disk file Ctrl-Z), or to the end of the block.
    std::string_view plainRun() const {
        const std::size_t end = file_.lineRules.next(file_.position);
        return {file_.buffer.data() + file_.position, end - file_.position};
    }

    // Reads the next block when the held one is used up; false at the end of the data.
    bool fillBuffer() {
        if (!file_.dataLeft) {
            return false;
        }
        if (file_.position < file_.fillCount) {
            return true;
        }
        if (file_.beforeWait) {
            noticeWait(files_, file_);
        }
        const TransferResult read =
            files_.read(file_.handle, file_.buffer.data(), file_.blockSize());
        if (read.error != HostError::None) {
            raiseReadFailure(read.error, file_.isDevice);
        }
        if (read.count == 0) {
            file_.dataLeft = false;
            return false;
        }
        file_.fillCount = std::min(read.count, file_.blockSize());
        file_.position = 0;
        // From a character device Ctrl-Z is data.
        file_.lineRules.map({file_.buffer.data(), file_.fillCount}, file_.isDevice);
        return true;
    }

  private:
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
        while (input_.fillBuffer()) {
            appendRun(input_.plainRun());
            if (file_.position == file_.fillCount) {
                continue;
            }
            const char b = file_.buffer[file_.position++];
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
                    break;  // a zero byte never reaches a line
            }
        }
    }

    // The common line, once a block is held.
    bool cutWithinBlock(std::string_view& line) {
        return input_.fillBuffer() && takeLineWithinBlock(file_, line);
    }

  private:
    void appendRun(std::string_view run) {
        if (line_.size() + run.size() > static_cast<std::size_t>(maxTextLength)) {
            // The byte that would make the line too long has been taken.
            file_.position += maxTextLength - line_.size() + 1;
            raiseOrdinary(failure::IllegalFunctionCall);
        }
        line_.append(run);
        file_.position += run.size();
    }

    void appendByte(char b) {
        if (line_.size() == static_cast<std::size_t>(maxTextLength)) {
            raiseOrdinary(failure::IllegalFunctionCall);
        }
        line_.push_back(b);
    }

    void endAtCarriageReturn() {
        // A device of the device names ends its line at the CR itself, so that a
        // keyboard line is not held up waiting for one more key.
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

LineReader::LineReader(FileSystem& files, ScreenWriter screen)
    : files_(files), screen_(std::move(screen)) {}

LineReader::~LineReader() {
    for (const std::unique_ptr<OpenFile>& file : open_) {
        if (file && file->handle >= 0) {
            files_.close(file->handle);
        }
    }
}

void LineReader::openForInput(const ByteString& name, std::int16_t fileNumber) {
    open(name, fileNumber, FileMode::Input);
}

void LineReader::openForOutput(const ByteString& name, std::int16_t fileNumber) {
    open(name, fileNumber, FileMode::Output);
}

OpenFile* LineReader::openFile(std::int16_t fileNumber) {
    if (fileNumber < 1 || fileNumber > maxFileNumber) {
        return nullptr;
    }
    return open_[fileNumber].get();
}

void LineReader::open(const ByteString& name, std::int16_t fileNumber, FileMode mode) {
    if (name.empty()) {
        raiseOrdinary(failure::BadFileNameOrNumber);
    }
    try {
        const std::optional<DeviceName> device = parseDeviceName(name);
        ByteString resolvedName;
        if (device) {
            checkDeviceOptions(*device);
        } else {
            resolvedName = resolveFileName(name, files_);
        }
        if (fileNumber < 1 || fileNumber > maxFileNumber) {
            raiseOrdinary(failure::BadFileNameOrNumber);
        }
        if (open_[fileNumber]) {
            raiseOrdinary(failure::FileAlreadyOpen);
        }
        if (device) {
            checkDeviceDirection(device->device, mode);
        } else if (mode == FileMode::Output && resolvedNameInUse(resolvedName)) {
            raiseOrdinary(failure::FileAlreadyOpen);
        }
        auto file = std::make_unique<OpenFile>();
        file->fileNumber = fileNumber;
        file->mode = mode;
        file->resolvedName = std::move(resolvedName);
        file->buffer.assign(diskBlockSize, 0);
        file->dataLeft = mode == FileMode::Input;
        // Nothing below allocates, so a handle once open is never lost to a failure here.
        if (device) {
            file->device = device->device;
            openNamedDevice(*file);
        } else {
            openFileByName(*file);
        }
        if (mode == FileMode::Input && file->handle >= 0 && files_.readMayWait(file->handle)) {
            file->beforeWait = &beforeWait_;
        }
        open_[fileNumber] = std::move(file);
    } catch (const std::bad_alloc&) {
        raiseOrdinary(failure::OutOfMemory);
    }
}

bool LineReader::resolvedNameInUse(const ByteString& resolvedName) const {
    return std::any_of(open_.begin(), open_.end(), [&](const std::unique_ptr<OpenFile>& file) {
        return file && !file->isNamedDevice() && file->resolvedName == resolvedName;
    });
}

void LineReader::openNamedDevice(OpenFile& file) {
    file.isDevice = true;
    file.buffer.resize(deviceBlockSize);
    if (file.device == NamedDevice::Screen) {
        return;  // written through the screen writer, not through a host handle
    }
    const DeviceDirection direction =
        file.mode == FileMode::Input ? DeviceDirection::Input : DeviceDirection::Output;
    const OpenResult opened = files_.openDevice(hostDeviceOf(file.device), direction);
    if (opened.error != HostError::None) {
        raiseDeviceOpenFailure(opened.error);
    }
    file.handle = opened.handle;
    // The console's output is the screen's as well; its settings stay the screen's.
    if (file.device != NamedDevice::Console && files_.isCharacterDevice(file.handle)) {
        switchToRawMode(file);
    }
}

void LineReader::openFileByName(OpenFile& file) {
    file.handle = file.mode == FileMode::Input ? openExistingForInput(file.resolvedName)
                                               : openOrCreateForOutput(file.resolvedName);
    if (files_.isCharacterDevice(file.handle)) {
        file.isDevice = true;
        file.buffer.resize(deviceBlockSize);
        switchToRawMode(file);
    } else {
        // The old content goes when the first block is written or at closing.
        file.cutPending = file.mode == FileMode::Output;
    }
}

FileHandle LineReader::openExistingForInput(const ByteString& resolvedName) {
    const OpenResult opened = files_.openForReading(resolvedName);
    if (opened.error != HostError::None) {
        raiseInputOpenFailure(opened.error);
    }
    return opened.handle;
}

FileHandle LineReader::openOrCreateForOutput(const ByteString& resolvedName) {
    const OpenResult first = files_.openForWriting(resolvedName);
    if (first.error == HostError::None) {
        return first.handle;
    }
    if (first.error != HostError::NotFound) {
        raiseOutputOpenFailure(first.error, OutputStep::FirstOpening);
    }
    const OpenResult created = files_.create(resolvedName);
    if (created.error != HostError::None) {
        raiseOutputOpenFailure(created.error, OutputStep::Creation);
    }
    // The new file is opened again the way an existing one is: write-only.
    raiseIfCritical(files_.close(created.handle), false);
    const OpenResult reopened = files_.openForWriting(resolvedName);
    if (reopened.error != HostError::None) {
        raiseOutputOpenFailure(reopened.error, OutputStep::OpeningAfterCreation);
    }
    return reopened.handle;
}

void LineReader::switchToRawMode(OpenFile& file) {
    const HostError error = files_.setRawMode(file.handle);
    if (error == HostError::None) {
        return;
    }
    files_.close(file.handle);
    raiseIfCritical(error, true);
    raiseOrdinary(failure::DeviceIoError);
}

OpenFile& LineReader::inputFile(std::int16_t fileNumber) {
    OpenFile* file = openFile(fileNumber);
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
    OpenFile& file = inputFile(fileNumber);
    std::string_view line;
    if (takeLineWithinBlock(file, line)) {
        return line;  // most lines of a log
    }
    return readLineByRule(file);
}

std::string_view LineReader::readLineByRule(OpenFile& file) {
    std::string_view line;
    BlockInput input(files_, file);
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

std::int16_t LineReader::atEnd(std::int16_t fileNumber) {
    OpenFile& file = inputFile(fileNumber);
    return BlockInput(files_, file).nextByteAvailable() ? 0 : -1;
}

void LineReader::closeAll() {
    for (const std::unique_ptr<OpenFile>& file : open_) {
        if (file) {
            closeFile(*file);
        }
    }
}

void LineReader::closeFile(OpenFile& file) {
    const std::int16_t fileNumber = file.fileNumber;
    if (file.mode == FileMode::Output && !file.isNamedDevice()) {
        try {
            TextWriter(*this).writeHeldBytes(file);
        } catch (...) {
            discard(fileNumber);
            throw;
        }
    }
    const FileHandle handle = file.handle;
    const bool onDevice = file.isDevice;
    open_[fileNumber].reset();
    if (handle >= 0) {
        raiseIfCritical(files_.close(handle), onDevice);
    }
}

void LineReader::discard(std::int16_t fileNumber) {
    OpenFile* file = openFile(fileNumber);
    if (!file) {
        return;
    }
    if (file->handle >= 0) {
        files_.close(file->handle);
    }
    open_[fileNumber].reset();
}

}  // namespace fchron
