#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/block_watcher.h"
#include "text/candidate_map.h"
#include "text/same_bytes.h"

namespace fchron {

// Where two texts may stand in the lines of one block. Every block of a file is looked
// at once, when it arrives, for the places where either text may begin; a line cut out
// of that block then needs a search only when such a place lies in it. It knows the
// texts, not what a reader of the lines makes of them.
class LineSieve : public BlockWatcher {
  public:
    // The texts outlive the sieve.
    LineSieve(std::string_view firstText, std::string_view secondText)
        : places_({firstText, secondText}) {}

    // A fast path: see doc/performance.md.
    void blockArrived(std::string_view block) override {
        block_ = block;
        places_.map(block);
        forgetNextMark();
    }

    // After the reading: the block's storage may be gone, and another line may come to
    // lie where it was.
    void forgetBlock() {
        block_ = {};
        forgetNextMark();
    }

    // mayContainText for a line at `offset` of the block last shown, `size` bytes long,
    // for a reader that asks for the lines of a block in their order: the first marked
    // place from the line last asked for on is kept, so that a line before it, as most
    // are, costs a compare.
    // A fast path: see doc/performance.md.
    bool mayContainTextAt(std::size_t offset, std::size_t size) {
        if (offset < nextMarkFrom_ || offset > nextMark_) {
            nextMarkFrom_ = offset;
            nextMark_ = places_.firstFrom(offset);
        }
        return nextMark_ < offset + size;
    }

    // Whether either text may stand in the line: false only for a line that lies in the
    // block mapped and contains neither. A line from anywhere else may.
    // A fast path: see doc/performance.md.
    bool mayContainText(std::string_view line) const {
        std::size_t offset = 0;
        return !offsetInBlock(line, offset) || places_.anyIn(offset, offset + line.size());
    }

    // The first place of a line in the block mapped where either text may begin: its
    // 0-based place, or npos when there is none. Every place where a text begins is
    // marked, so neither text begins before it. False for a line that lies elsewhere.
    // A fast path: see doc/performance.md.
    bool firstMarkedPlace(std::string_view line, std::size_t& place) const {
        std::size_t offset = 0;
        if (!offsetInBlock(line, offset)) {
            return false;
        }
        place = std::string_view::npos;
        for (std::size_t from = 0; from < line.size(); from += BlockBits::bitsPerWord) {
            const std::uint64_t marked = marksFrom(offset + from, line.size() - from);
            if (marked != 0) {
                place = from + static_cast<std::size_t>(std::countr_zero(marked));
                return true;
            }
        }
        return true;
    }

    // Where the text, one of the two, first lies whole in a line that lies in the block
    // mapped: its 0-based place, or npos. Every place where it begins is marked, so only
    // the marked places of the line are compared. False for a line that lies elsewhere,
    // which a search must answer.
    // A fast path: see doc/performance.md.
    bool firstPlaceInBlock(std::string_view line, std::string_view text, std::size_t& place) const {
        std::size_t offset = 0;
        if (!offsetInBlock(line, offset)) {
            return false;
        }
        place = std::string_view::npos;
        for (std::size_t from = 0; from < line.size(); from += BlockBits::bitsPerWord) {
            for (std::uint64_t marked = marksFrom(offset + from, line.size() - from); marked != 0;
                 marked &= marked - 1) {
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
    std::uint64_t marksFrom(std::size_t from, std::size_t count) const {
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

    void forgetNextMark() {
        nextMarkFrom_ = std::string_view::npos;
        nextMark_ = 0;
    }

    std::string_view block_;
    CandidateMap places_;
    // The first marked place at or after nextMarkFrom_; none known while that is npos.
    std::size_t nextMarkFrom_ = std::string_view::npos;
    std::size_t nextMark_ = 0;
};

}  // namespace fchron
