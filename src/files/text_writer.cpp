#include "files/text_writer.h"

#include <algorithm>
#include <cstring>

#include "failure/host_failure.h"
#include "failure/run_failure.h"
#include "files/file_cause.h"

namespace fchron {

namespace {

constexpr char ctrlZ = '\x1a';
constexpr std::string_view lineEnd = "\r\n";

// The serial ports end a line with CR alone; the console and the printers with CR LF.
std::string_view lineEndOf(NamedDevice device) {
    const bool serial = device == NamedDevice::Serial1 || device == NamedDevice::Serial2;
    return serial ? std::string_view("\r") : lineEnd;
}

}  // namespace

OpenFile& TextWriter::outputFile(std::int16_t fileNumber) {
    OpenFile* file = files_.find(fileNumber);
    if (!file) {
        raiseOrdinary(failure::BadFileNameOrNumber);
    }
    if (file->mode != FileMode::Output) {
        raiseOrdinary(failure::BadFileMode);
    }
    return *file;
}

// A failing write may close and free the file, so its name is kept first.
template <typename Write>
void TextWriter::recordingCause(OpenFile& file, Write write) {
    const CauseName name = causeNameOf(file);
    try {
        write();
    } catch (RunFailure& failure) {
        recordFileCause(failure, FileAction::Write, name, files_.fileSystem());
        throw;
    }
}

void TextWriter::writeText(std::int16_t fileNumber, const ByteString& s) {
    OpenFile& file = outputFile(fileNumber);
    recordingCause(file, [&] {
        if (file.isNamedDevice()) {
            sendToNamedDevice(file, s, false);
            return;
        }
        append(file, s);
    });
}

void TextWriter::writeLine(std::int16_t fileNumber, const ByteString& s) {
    OpenFile& file = outputFile(fileNumber);
    recordingCause(file, [&] { writeLineTo(file, s); });
}

void TextWriter::writeLineTo(OpenFile& file, const ByteString& s) {
    if (file.isNamedDevice()) {
        sendToNamedDevice(file, s, true);
        return;
    }
    append(file, s);
    append(file, lineEnd);
    // A character device gets each line completely by the end of its writeLine.
    if (file.isDevice) {
        writeHeldBytes(file);
    }
}

void TextWriter::append(OpenFile& file, std::string_view bytes) {
    if (file.isDevice) {
        appendToDevice(file, bytes);
        return;
    }
    // The block goes out when a byte arrives for a full buffer, not when it fills.
    while (!bytes.empty()) {
        if (file.fillCount == file.requestSize()) {
            writeHeldBytes(file);
        }
        const std::size_t count = std::min(bytes.size(), file.requestSize() - file.fillCount);
        std::memcpy(file.buffer.data() + file.fillCount, bytes.data(), count);
        file.fillCount += count;
        bytes.remove_prefix(count);
    }
}

void TextWriter::appendToDevice(OpenFile& file, std::string_view bytes) {
    for (const char b : bytes) {
        // A device could take Ctrl-Z as its end of file.
        if (b == ctrlZ) {
            continue;
        }
        if (file.fillCount == file.requestSize()) {
            writeHeldBytes(file);
        }
        file.buffer[file.fillCount++] = b;
    }
}

void TextWriter::writeHeldBytes(OpenFile& file) {
    FileSystem& host = files_.fileSystem();
    const std::size_t count = file.fillCount;
    file.fillCount = 0;
    if (file.cutPending) {
        file.cutPending = false;
        // A write of no bytes where the position still stands, at the start, cuts
        // the old content away.
        const TransferResult cut = host.write(file.handle, file.buffer.data(), 0);
        if (cut.error != HostError::None) {
            raiseRefusedWrite(file, cut.error);
        }
    }
    if (count == 0) {
        return;
    }
    const TransferResult written = host.write(file.handle, file.buffer.data(), count);
    if (written.error != HostError::None) {
        raiseRefusedWrite(file, written.error);
    }
    if (written.count < count) {
        raiseShortWrite(file);
    }
}

void TextWriter::raiseRefusedWrite(OpenFile& file, HostError error) {
    // A full disk reported as a refusal is the same as a short write.
    if (error == HostError::DiskFull && !file.isDevice) {
        raiseShortWrite(file);
    }
    raiseTransferFailure(error, file.isDevice);
}

void TextWriter::raiseShortWrite(OpenFile& file) {
    const int number = file.isDevice ? failure::DeviceIoError : failure::DiskFull;
    files_.discard(file.fileNumber);
    raiseOrdinary(number);
}

void TextWriter::sendToScreen(std::string_view text, bool endLine) {
    const ScreenWriter& screen = files_.screen();
    if (screen && !text.empty()) {
        screen(text);
    }
    if (screen && endLine) {
        screen(lineEnd);
    }
}

void TextWriter::sendToNamedDevice(OpenFile& file, std::string_view text, bool endLine) {
    if (file.device == NamedDevice::Screen) {
        sendToScreen(text, endLine);
        return;
    }
    ByteString bytes(text);
    if (file.device == NamedDevice::Console) {
        // The console device never passes the byte 0xFF on.
        std::erase(bytes, '\xff');
        sendToScreen(bytes, endLine);
        return;
    }
    if (endLine) {
        bytes += lineEndOf(file.device);
    }
    if (bytes.empty()) {
        return;  // a write of no bytes would be a cut
    }
    const TransferResult written =
        files_.fileSystem().write(file.handle, bytes.data(), bytes.size());
    if (written.error != HostError::None) {
        raiseTransferFailure(written.error, true);
    }
    if (written.count < bytes.size()) {
        raiseShortWrite(file);
    }
}

}  // namespace fchron
