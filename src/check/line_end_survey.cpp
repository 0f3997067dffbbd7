/*
 * Counts the line ends of a file, read in blocks of 65536 bytes, and puts the counts into words.
 * surveyLineEnds feeds a Counter byte by byte until Ctrl-Z, the file's end or a failed read, and
 * describeLineEnds picks the phrase that fits the counts.
 */
#include "check/line_end_survey.h"

#include <array>

namespace fchron {

namespace {

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char ctrlZ = '\x1a';

// A CR is counted only when what follows shows its kind: an LF makes it a CR LF, while another
// byte, a Ctrl-Z or finish() makes it a CR alone. "\r\r\n" thus gives one CR alone and one CR LF.
// The pending CR outlives a block, so a pair may be split between two.
class Counter {
  public:
    // False once Ctrl-Z has ended the data.
    bool take(char b) {
        if (b == ctrlZ) {
            endCarriageReturn();
            ends_.endsAtCtrlZ = true;
            return false;
        }
        if (b == lineFeed) {
            ++(afterCarriageReturn_ ? ends_.crLf : ends_.lfAlone);
            afterCarriageReturn_ = false;
            return true;
        }
        endCarriageReturn();
        afterCarriageReturn_ = b == carriageReturn;
        return true;
    }

    LineEnds finish() {
        endCarriageReturn();
        return ends_;
    }

  private:
    void endCarriageReturn() {
        if (afterCarriageReturn_) {
            ++ends_.crAlone;
            afterCarriageReturn_ = false;
        }
    }

    LineEnds ends_;
    bool afterCarriageReturn_ = false;
};

std::string counted(std::uint64_t n, const char* what) {
    return std::to_string(n) + " " + what;
}

}  // namespace

std::optional<LineEnds> surveyLineEnds(FileSystem& files, const std::string& resolvedName) {
    const OpenResult opened = files.openForReading(resolvedName);
    if (opened.error != HostError::None) {
        return std::nullopt;
    }
    Counter counter;
    std::array<char, 65536> block;
    bool more = true;
    while (more) {
        const TransferResult read = files.read(opened.handle, block.data(), block.size());
        if (read.error != HostError::None) {
            files.close(opened.handle);
            return std::nullopt;
        }
        // A count of zero is the file's end. take() clears the same flag at Ctrl-Z, which ends
        // both loops.
        more = read.count > 0;
        for (std::size_t i = 0; more && i < read.count; ++i) {
            more = counter.take(block[i]);
        }
    }
    files.close(opened.handle);
    return counter.finish();
}

std::string describeLineEnds(const LineEnds& ends) {
    std::string text;
    const bool others = ends.crAlone > 0 || ends.lfAlone > 0;
    if (ends.crLf == 0 && !others) {
        text = "no line ends";
    } else if (!others) {
        text = "lines end with CR LF";
    } else if (ends.crLf == 0 && ends.crAlone == 0) {
        text = "lines end with LF alone, so the file reads as one line";
    } else {
        // Files with only CRs come here too, with their zero counts shown.
        text = "line ends: " + counted(ends.crLf, "CR LF") + ", " +
               counted(ends.crAlone, "CR alone") + ", " + counted(ends.lfAlone, "LF alone");
        if (ends.lfAlone > 0) {
            text += " (an LF alone ends no line)";
        }
    }
    if (ends.endsAtCtrlZ) {
        text += "; a Ctrl-Z ends the data";
    }
    return text;
}

}  // namespace fchron
