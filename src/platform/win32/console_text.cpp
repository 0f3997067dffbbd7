/*
 * Turns output bytes into UTF-16 piece by piece, carrying the unused tail of one piece in held_ to
 * the front of the next.
 */
#include "platform/win32/console_text.h"

#include <cstddef>

#include "platform/win32/wide_text.h"

namespace fchron {

std::wstring ConsoleText::widen(std::string_view bytes) {
    std::string joined;
    if (!held_.empty()) {
        joined = held_ + std::string(bytes);
        // The view now points into joined, which therefore lives outside this block.
        bytes = joined;
    }
    std::wstring text;
    text.reserve(bytes.size());
    const std::size_t used = appendWideText(bytes, text);
    held_ = std::string(bytes.substr(used));
    return text;
}

std::wstring ConsoleText::finish() {
    const std::wstring text = wideText(held_);
    held_.clear();
    return text;
}

}  // namespace fchron
