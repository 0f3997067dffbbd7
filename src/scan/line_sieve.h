#pragma once

#include <cstdint>
#include <optional>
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
        : logOnPlaces_(logOnText), uploadPlaces_(uploadText) {}

    void blockArrived(std::string_view block) override {
        block_ = block;
        logOnPlaces_.map(block);
        uploadPlaces_.map(block);
    }

    // After the scan: the block's storage may be gone, and another line may come to lie
    // where it was.
    void forgetBlock() { block_ = {}; }

    // For a line that lies in the block held, findText(line, the log-on text) from the
    // block's candidates; nothing for a line from anywhere else.
    std::optional<std::int16_t> logOnTextPosition(std::string_view line) const {
        const std::optional<std::size_t> offset = offsetInBlock(line);
        if (!offset) {
            return std::nullopt;
        }
        const std::size_t found = logOnPlaces_.find(*offset, *offset + line.size());
        return static_cast<std::int16_t>(found == std::string_view::npos ? 0 : found - *offset + 1);
    }
    // Whether the line may hold the upload text: false only for a line that lies in the
    // block held and cannot.
    bool mayHoldUploadText(std::string_view line) const {
        const std::optional<std::size_t> offset = offsetInBlock(line);
        return !offset || uploadPlaces_.anyIn(*offset, *offset + line.size());
    }

  private:
    std::optional<std::size_t> offsetInBlock(std::string_view line) const {
        const auto start = reinterpret_cast<std::uintptr_t>(line.data());
        const auto blockStart = reinterpret_cast<std::uintptr_t>(block_.data());
        if (start < blockStart || start + line.size() > blockStart + block_.size()) {
            return std::nullopt;
        }
        return start - blockStart;
    }

    std::string_view block_;
    CandidateMap logOnPlaces_;
    CandidateMap uploadPlaces_;
};

}  // namespace fchron
