#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_system.h"
#include "text/byte_string.h"

namespace fchron {

enum class FileMode { Input, Output };

// The devices reachable by a device name ("LPT1:", "SCRN:", ...). A file opened by
// an ordinary name has NamedDevice::None, even when the host reports it as a
// character device.
enum class NamedDevice {
    None,
    Keyboard,
    Screen,
    Console,
    Serial1,
    Serial2,
    Printer1,
    Printer2,
    Printer3,
    Pipe,
};

inline constexpr std::size_t diskBlockSize = 512;
inline constexpr std::size_t deviceBlockSize = 1;

// The state of one open file, owned by LineReader and written through by TextWriter.
struct OpenFile {
    std::int16_t fileNumber = 0;
    FileMode mode = FileMode::Input;
    ByteString resolvedName;  // empty for a named device
    FileHandle handle = -1;   // -1 for the screen device, which has no host handle
    NamedDevice device = NamedDevice::None;
    bool isDevice = false;
    // Input: bytes read ahead. Output: bytes held back. Its size is the block size.
    std::vector<char> buffer;
    std::size_t fillCount = 0;
    std::size_t position = 0;  // input only
    bool dataLeft = false;     // input only
    bool cutPending = false;   // output only

    // Input: where in the buffer the next CR, LF, 0x00 and Ctrl-Z stand, so that a
    // line is cut out of the block without looking at each byte twice.
    // unknownIndex means "not looked for yet in this block".
    static constexpr std::size_t unknownIndex = static_cast<std::size_t>(-1);
    std::array<std::size_t, 4> nextSpecial{unknownIndex, unknownIndex, unknownIndex, unknownIndex};

    std::size_t blockSize() const { return buffer.size(); }
    bool isNamedDevice() const { return device != NamedDevice::None; }
};

}  // namespace fchron
