#include "files/line_rule_map.h"

#include <bit>

namespace fchron {

namespace {

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char zeroByte = '\0';
constexpr char ctrlZ = '\x1a';

}  // namespace

void LineRuleMap::map(std::string_view block, bool ctrlZIsData) {
    const std::string_view mapped = block.substr(0, largestBlock);
    size_ = mapped.size();
    bits_.clear(size_);
    // Where Ctrl-Z is data, its place among the four is taken by a second CR.
    kernel_->markBytes(
        mapped, {carriageReturn, lineFeed, zeroByte, ctrlZIsData ? carriageReturn : ctrlZ}, bits_);
}

std::size_t LineRuleMap::nextAfterWord(std::size_t word) const {
    constexpr std::size_t bitsPerWord = BlockBits::bitsPerWord;
    for (std::size_t later = word + 1; later < BlockBits::wordsOf(size_); ++later) {
        if (bits_.word(later) != 0) {
            return later * bitsPerWord +
                   static_cast<std::size_t>(std::countr_zero(bits_.word(later)));
        }
    }
    return size_;
}

}  // namespace fchron
