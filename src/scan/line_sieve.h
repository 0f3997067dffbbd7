#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/block_watcher.h"
#include "text/candidate_map.h"
#include "text/same_bytes.h"

namespace fchron {

// Which lines of the caller log the scan's two rules can pass over at a glance. Every
// block of the log is looked at once, when it arrives, for the places where the texts
// the rules look for may begin; a line cut out of that block then needs a search only
// when such a place lies in it. Most lines of a log are neither log-on nor upload
// lines, and most hold no such place.
class LineSieve : public BlockWatcher {
  public:
    // The texts outlive the sieve.
    LineSieve(std::string_view logOnText, std::string_view uploadText)
        : logOnText_(logOnText),
          uploadFirst_(uploadText.front()),
          places_({logOnText, uploadText}) {}

    void blockArrived(std::string_view block) override {
        block_ = block;
        places_.map(block);
    }

    // After the scan: the block's storage may be gone, and another line may come to lie
    // where it was.
    void forgetBlock() { block_ = {}; }

    // Whether the line may hold the log-on text or the upload text: false only for a
    // line that lies in the block held and holds neither. A line from anywhere else may.
    bool mayHoldRuleText(std::string_view line) const {
        std::size_t offset = 0;
        return !offsetInBlock(line, offset) || places_.anyIn(offset, offset + line.size());
    }

    // Whether a line in the block is a log-on line the rules can wait with: the first
    // likely place in its first 64 bytes holds the log-on text, after its first byte (a
    // log-on text at the start fails its rule), and the line does not begin with a space
    // or the upload text's first byte, as an upload line does. `place` is then the
    // 0-based place of the log-on text. False for a line that lies elsewhere.
    bool isPlainLogOnLine(std::string_view line, std::size_t& place) const {
        std::size_t offset = 0;
        if (!offsetInBlock(line, offset) || line.size() < logOnText_.size() ||
            line.front() == ' ' || line.front() == uploadFirst_) {
            return false;
        }
        const std::uint64_t likely = placesOfWindow(offset, line.size() - logOnText_.size() + 1);
        if (likely == 0) {
            return false;
        }
        place = static_cast<std::size_t>(std::countr_zero(likely));
        return place != 0 && sameBytes(line.data() + place, logOnText_.data(), logOnText_.size());
    }

    // Where the text, one of the two, first lies whole in a line that lies in the block:
    // its 0-based place, or npos. Every place where it begins is marked, so only the
    // marked places of the line are compared. False for a line that lies elsewhere,
    // which a search must answer.
    bool firstPlaceInBlock(std::string_view line, std::string_view text, std::size_t& place) const {
        std::size_t offset = 0;
        if (!offsetInBlock(line, offset)) {
            return false;
        }
        place = std::string_view::npos;
        for (std::size_t from = 0; from < line.size(); from += BlockBits::bitsPerWord) {
            for (std::uint64_t marked = placesOfWindow(offset + from, line.size() - from);
                 marked != 0; marked &= marked - 1) {
                const std::size_t at = from + static_cast<std::size_t>(std::countr_zero(marked));
                if (at + text.size() <= line.size() &&
                    sameBytes(line.data() + at, text.data(), text.size())) {
                    place = at;
                    return true;
                }
            }
        }
        return true;
    }

  private:
    // The marked places of the 64 from `from` on, of which only the first `count` count.
    std::uint64_t placesOfWindow(std::size_t from, std::size_t count) const {
        const std::uint64_t marked = places_.placesFrom(from);
        return count < BlockBits::bitsPerWord ? marked & ((std::uint64_t{1} << count) - 1) : marked;
    }

    bool offsetInBlock(std::string_view line, std::size_t& offset) const {
        const auto start = reinterpret_cast<std::uintptr_t>(line.data());
        const auto blockStart = reinterpret_cast<std::uintptr_t>(block_.data());
        if (start < blockStart || start + line.size() > blockStart + block_.size()) {
            return false;
        }
        offset = start - blockStart;
        return true;
    }

    std::string_view logOnText_;
    char uploadFirst_;
    std::string_view block_;
    CandidateMap places_;
};

}  // namespace fchron
