#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "files/block_watcher.h"
#include "files/line_rule_map.h"
#include "platform/file_system.h"
#include "text/byte_string.h"

namespace fchron {

enum class FileMode { Input, Output };

// How a disk file opened for output takes its new content: in place, the DOS way (the
// old content cut away at the first block), or whole or not at all, through a
// replacement that becomes the file only when it is closed after all went well.
enum class OutputWay { InPlace, Whole };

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

// What one request of the host asks for: a block of a disk file, a byte of a device.
inline constexpr std::size_t diskBlockSize = 512;
inline constexpr std::size_t deviceBlockSize = 1;
// The most of a disk file's bytes read ahead by the host that are taken as one block:
// the line rules do not depend on where a block begins, and a line lying whole in a
// block is taken without the rules' byte-by-byte path.
inline constexpr std::size_t largestBlockSize = LineRuleMap::largestBlock;
static_assert(diskBlockSize <= largestBlockSize);

// The state of one open file: kept by OpenFileTable, read through by LineReader and
// written through by TextWriter.
struct OpenFile {
    std::int16_t fileNumber = 0;
    FileMode mode = FileMode::Input;
    ByteString resolvedName;  // empty for a named device
    FileHandle handle = -1;   // -1 for the screen device, which has no host handle
    NamedDevice device = NamedDevice::None;
    bool isDevice = false;
    // Input: where a block read as asked arrives. Output: bytes held back. Its size is
    // the request size.
    std::vector<char> buffer;
    // Input: the block, the bytes the last read handed out: the first fillCount bytes
    // from here, in the buffer or where the host read them ahead. Output: fillCount is
    // the count of bytes held back.
    const char* block = nullptr;
    std::size_t fillCount = 0;
    std::size_t position = 0;  // input only
    bool dataLeft = false;     // input only
    // Input that is not a disk file, whose data may be slow: told to the run before a
    // read that would wait (LineReader::setBeforeWait). Null for a disk file.
    const std::function<void()>* beforeWait = nullptr;
    bool cutPending = false;  // output only
    // Output: the handle is a replacement, which a successful closing makes the file.
    bool replacing = false;
    // Input: where the bytes of the block that end or break a line stand.
    LineRuleMap lineRules;
    // Input: told every block read (LineReader::watchBlocks); none by default.
    BlockWatcher* blockWatcher = nullptr;

    // The bytes one request asks for: a disk block or a device's byte. Reading ahead,
    // the host may hand out more as one block.
    std::size_t requestSize() const { return buffer.size(); }
    bool isNamedDevice() const { return device != NamedDevice::None; }
};

}  // namespace fchron
