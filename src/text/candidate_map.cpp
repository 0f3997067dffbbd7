#include "text/candidate_map.h"

#include <algorithm>

namespace fchron {

namespace {

// The last byte of the text that differs from its first, so that a text such as
// " on at " is not looked for as every pair of spaces six apart; 0 for a text of one
// byte, whose first byte is then tested twice.
std::size_t probeOf(std::string_view text) {
    std::size_t probe = text.size() - 1;
    while (probe > 0 && text[probe] == text.front()) {
        --probe;
    }
    return probe;
}

}  // namespace

CandidateMap::CandidateMap(std::initializer_list<std::string_view> texts, const BlockKernel& kernel)
    : kernel_(&kernel) {
    for (const std::string_view text : texts) {
        if (textCount_ < mostTexts && !text.empty()) {
            // Only a place with the whole text inside the block can be one of its
            // candidates: the text's length is its pair's reach.
            const std::size_t probe = probeOf(text);
            texts_[textCount_++] = {text.front(), text[probe], probe, text.size()};
        }
    }
}

void CandidateMap::map(std::string_view block) {
    const std::string_view mapped = block.substr(0, largestBlock);
    size_ = mapped.size();
    kernel_->markPairs(mapped, {texts_.data(), textCount_}, places_);
}

bool CandidateMap::anyInLongStretch(std::size_t from, std::size_t to) const {
    // Stretches shorter than a word, each answered by one window.
    constexpr std::size_t step = BlockBits::bitsPerWord - 1;
    for (; from < to; from += step) {
        if (anyIn(from, std::min(to, from + step))) {
            return true;
        }
    }
    return false;
}

}  // namespace fchron
