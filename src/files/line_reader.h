#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "files/block_lines.h"
#include "files/open_file.h"
#include "files/open_file_table.h"
#include "platform/file_system.h"
#include "text/byte_string.h"

namespace fchron {

// The program's files: opening under a file number (1-255), reading line by line,
// the end test and closing. Writing is TextWriter's. Every failure raises a
// RunFailure with its number; a failing operation changes nothing else.
class LineReader {
  public:
    LineReader(FileSystem& files, ScreenWriter screen);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    void openForInput(const ByteString& name, std::int16_t fileNumber);
    // A disk file opened OutputWay::Whole gets all of what is written before its
    // closing, or, after any failure, keeps what it had.
    void openForOutput(const ByteString& name, std::int16_t fileNumber,
                       OutputWay way = OutputWay::InPlace);
    ByteString readLine(std::int16_t fileNumber);
    // The same line, left where it lies instead of copied: valid until the next
    // operation on this reader. The caller-log scan looks at each line once and keeps
    // nothing of it, so most lines of a long log are never copied at all.
    // A fast path: see doc/performance.md.
    std::string_view readLineView(std::int16_t fileNumber);
    // From now on every block read from the input file is shown to the watcher, which
    // must outlive the file's being open.
    void watchBlocks(std::int16_t fileNumber, BlockWatcher& watcher);
    // The whole lines that follow in the input file's block, each with its end test.
    // A fast path: see doc/performance.md.
    BlockLines blockLines(std::int16_t fileNumber);
    // -1 when no byte can be read any more, 0 otherwise.
    // A fast path: see doc/performance.md.
    std::int16_t atEnd(std::int16_t fileNumber);
    // Closes every open file, writing output still held back first. A file whose
    // closing fails is still closed and its number freed before the failure is raised.
    void closeAll();

    // The open file under a number, or nullptr.
    OpenFile* openFile(std::int16_t fileNumber) { return table_.find(fileNumber); }
    // The table the files are open in; TextWriter writes through it.
    OpenFileTable& table() { return table_; }
    const OpenFileTable& table() const { return table_; }
    // Before a read of a file that is not a disk file (a pipe, a FIFO, a device) whose
    // data has not come yet, so that the read will wait: the run brings its screen up
    // to date there.
    void setBeforeWait(WaitNotice beforeWait) { table_.setBeforeWait(std::move(beforeWait)); }
    const WaitNotice& beforeWait() const { return table_.beforeWait(); }
    // The files the run has opened or tried to, by resolved name. A file read or
    // written by other means than this reader is noted here too, so that a watch
    // follows it, and does not take the run's own writing for a change.
    const FileUse& fileUse() const { return table_.use(); }
    void noteFileRead(const ByteString& resolvedName) { table_.noteRead(resolvedName); }
    void noteFileWritten(const ByteString& resolvedName) { table_.noteWritten(resolvedName); }

  private:
    OpenFile& inputFile(std::int16_t fileNumber);
    // A line that needs more than a look at the block: kept apart, so that the
    // common line costs no more than that look.
    [[gnu::noinline]] std::string_view readLineByRule(OpenFile& file);
    std::string_view cutLineByRule(OpenFile& file);

    OpenFileTable table_;
    ByteString line_;  // a line that is not cut out of the block in one piece
};

}  // namespace fchron
