#pragma once

#include <string_view>

#include "files/open_file.h"

namespace fchron {

// The common line: plain bytes, then CR LF, all in the block. It is taken in one piece,
// as a view of the block, without asking the host for anything; anything else (a line
// end at the block's edge, an LF or zero byte in the line, Ctrl-Z, a used-up block) is
// left to the whole rule, with nothing taken yet. A line taken here also answers the
// end test before it: its first byte is data, and not Ctrl-Z.
// A fast path: see doc/performance.md.
[[gnu::always_inline]] inline bool nextWholeLine(OpenFile& file, std::string_view& line) {
    if (!file.dataLeft || file.position >= file.fillCount) {
        return false;
    }
    // Ctrl-Z at the position is a rule byte itself, and a device's block is one byte,
    // so neither comes this way.
    const std::size_t lineEnd = file.lineRules.next(file.position);
    if (lineEnd + 1 >= file.fillCount || file.block[lineEnd] != '\r' ||
        file.block[lineEnd + 1] != '\n') {
        return false;
    }
    line = {file.block + file.position, lineEnd - file.position};
    file.position = lineEnd + 2;
    return true;
}

// The whole lines of an input file's block: those that lie in it, each ended by CR LF
// within it, for a reader that goes from line to line while the end test finds data
// left. Each line next() gives is the one the end test and the reading of a line would
// have given, and neither could have failed. When next() gives none, nothing is taken,
// and the ordinary end test and reading go on from there. Valid while the file stays
// open.
class BlockLines {
  public:
    explicit BlockLines(OpenFile& file) : file_(file) {}

    bool next(std::string_view& line) { return nextWholeLine(file_, line); }

    // Every line next() would give, one after the other, each given to `each` with its
    // offset in the block, `each` not reading the file. The position of the next line is
    // kept where nothing else can change it, so that the next line end is looked up from
    // it without waiting for the file's position to be stored and read back; the file's
    // position still follows each line taken, before `each` sees it.
    // A fast path: see doc/performance.md.
    template <typename Each>
    [[gnu::always_inline]] void forEach(Each&& each) {
        OpenFile& file = file_;
        if (!file.dataLeft) {
            return;
        }
        const char* const block = file.block;
        const std::size_t fillCount = file.fillCount;
        for (std::size_t position = file.position; position < fillCount;) {
            const std::size_t lineEnd = file.lineRules.next(position);
            if (lineEnd + 1 >= fillCount || block[lineEnd] != '\r' || block[lineEnd + 1] != '\n') {
                return;
            }
            file.position = lineEnd + 2;
            each(std::string_view(block + position, lineEnd - position), position);
            position = lineEnd + 2;
        }
    }

  private:
    OpenFile& file_;
};

}  // namespace fchron
