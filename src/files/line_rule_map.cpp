#include "files/line_rule_map.h"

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
    // Where Ctrl-Z is data, its place among the four is taken by a second CR.
    kernel_->markBytes(
        mapped, {carriageReturn, lineFeed, zeroByte, ctrlZIsData ? carriageReturn : ctrlZ}, bits_);
}

}  // namespace fchron
