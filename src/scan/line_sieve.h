#pragma once

#include <cstdint>
#include <string_view>

#include "files/block_watcher.h"
#include "text/candidate_map.h"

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
        : places_({logOnText, uploadText}) {}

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
        const auto start = reinterpret_cast<std::uintptr_t>(line.data());
        const auto blockStart = reinterpret_cast<std::uintptr_t>(block_.data());
        if (start < blockStart || start + line.size() > blockStart + block_.size()) {
            return true;
        }
        const std::size_t offset = start - blockStart;
        return places_.anyIn(offset, offset + line.size());
    }

  private:
    std::string_view block_;
    CandidateMap places_;
};

}  // namespace fchron
