#pragma once

#include <cstdint>
#include <string_view>

#include "files/line_reader.h"
#include "files/open_file_table.h"
#include "text/byte_string.h"

namespace fchron {

// Puts text into a file open for output: bytes unchanged, lines ended by CR LF and
// never broken, handed to the file system in blocks of 512.
class TextWriter {
  public:
    explicit TextWriter(OpenFileTable& files) : files_(files) {}
    explicit TextWriter(LineReader& files) : files_(files.table()) {}

    void writeText(std::int16_t fileNumber, const ByteString& s);
    void writeLine(std::int16_t fileNumber, const ByteString& s);

    // Hands the bytes held back to the file system, first cutting the old content
    // away if that is still pending; the table's closing calls it. A short write
    // closes the file and frees its number before the failure is raised.
    void writeHeldBytes(OpenFile& file);

  private:
    OpenFile& outputFile(std::int16_t fileNumber);
    template <typename Write>
    void recordingCause(OpenFile& file, Write write);
    void writeLineTo(OpenFile& file, const ByteString& s);
    void append(OpenFile& file, std::string_view bytes);
    void appendToDevice(OpenFile& file, std::string_view bytes);
    [[noreturn]] void raiseRefusedWrite(OpenFile& file, HostError error);
    [[noreturn]] void raiseShortWrite(OpenFile& file);
    void sendToNamedDevice(OpenFile& file, std::string_view text, bool endLine);
    void sendToScreen(std::string_view text, bool endLine);

    OpenFileTable& files_;
};

}  // namespace fchron
