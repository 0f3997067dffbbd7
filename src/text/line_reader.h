#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/file_system.h"
#include "text/byte_string.h"
#include "text/open_file.h"

namespace fchron {

// Receives what is written to the "SCRN:" device: the screen, as printed text. The
// text of each write comes as one piece; a line end comes as a piece of its own, "\r\n".
using ScreenWriter = std::function<void(std::string_view bytes)>;

// Called before a read that is about to wait for its data.
using WaitNotice = std::function<void()>;

// The program's files: opening under a file number (1-255), reading line by line,
// the end test and closing. Writing is TextWriter's. Every failure raises a
// RunFailure with its number; a failing operation changes nothing else.
class LineReader {
  public:
    LineReader(FileSystem& files, ScreenWriter screen);
    // Releases the handles still open without writing what they hold back; the run
    // itself always ends with closeAll.
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    void openForInput(const ByteString& name, std::int16_t fileNumber);
    void openForOutput(const ByteString& name, std::int16_t fileNumber);
    ByteString readLine(std::int16_t fileNumber);
    // The same line, left where it lies instead of copied: valid until the next
    // operation on this reader. The caller-log scan looks at each line once and keeps
    // nothing of it, so most lines of a long log are never copied at all.
    std::string_view readLineView(std::int16_t fileNumber);
    // -1 when no byte can be read any more, 0 otherwise.
    std::int16_t atEnd(std::int16_t fileNumber);
    // Closes every open file, writing output still held back first. A file whose
    // closing fails is still closed and its number freed before the failure is raised.
    void closeAll();

    // The open file under a number, or nullptr; TextWriter writes through it.
    OpenFile* openFile(std::int16_t fileNumber);
    FileSystem& fileSystem() { return files_; }
    const ScreenWriter& screen() const { return screen_; }
    // Before a read of a file that is not a disk file (a pipe, a FIFO, a device) whose
    // data has not come yet, so that the read will wait: the run brings its screen up
    // to date there.
    void setBeforeWait(WaitNotice beforeWait) { beforeWait_ = std::move(beforeWait); }

    // Closes the handle and frees the number at once, writing nothing and ignoring
    // what the host reports: for a file whose writing has failed for good.
    void discard(std::int16_t fileNumber);

  private:
    static constexpr int maxFileNumber = 255;

    void open(const ByteString& name, std::int16_t fileNumber, FileMode mode);
    bool resolvedNameInUse(const ByteString& resolvedName) const;
    void openNamedDevice(OpenFile& file);
    void openFileByName(OpenFile& file);
    FileHandle openExistingForInput(const ByteString& resolvedName);
    FileHandle openOrCreateForOutput(const ByteString& resolvedName);
    void switchToRawMode(OpenFile& file);
    OpenFile& inputFile(std::int16_t fileNumber);
    // A line that needs more than a look at the block held: kept apart, so that the
    // common line costs no more than that look.
    [[gnu::noinline]] std::string_view readLineByRule(OpenFile& file);
    void closeFile(OpenFile& file);

    FileSystem& files_;
    ScreenWriter screen_;
    WaitNotice beforeWait_;
    std::array<std::unique_ptr<OpenFile>, maxFileNumber + 1> open_;
    ByteString line_;  // a line that is not cut out of the block in one piece
};

}  // namespace fchron
