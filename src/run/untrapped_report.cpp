/*
 * Builds the report once, in the constructor, passing each piece through an append that tracks the
 * length used.
 */
#include "run/untrapped_report.h"

#include <algorithm>

namespace fchron {

UntrappedReport::UntrappedReport(const RunFailure& failure) {
    append("\r\n");
    append(failure.message());
    if (failure.failureClass() != FailureClass::StartUp) {
        // The program carries no line numbers, so "No line number in " always stands
        // where a line number would.
        for (const std::string_view piece :
             {" in ", "line ", "No line number in ", "module ", "FCHRON  ", " at address "}) {
            append(piece);
        }
        // Only the low 16 bits are printed per call, so the second needs no mask: 0x1A2B03C4 gives
        // 1A2B:03C4.
        appendHex4(failure.location() >> 16);
        append(":");
        appendHex4(failure.location());
    }
    append("\r\n");
}

void UntrappedReport::append(std::string_view piece) {
    // Text that no longer fits is cut off, never written past the array.
    const std::size_t count = std::min(piece.size(), bytes_.size() - length_);
    std::copy_n(piece.begin(), count, bytes_.begin() + static_cast<std::ptrdiff_t>(length_));
    length_ += count;
}

void UntrappedReport::appendHex4(std::uint32_t value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    // Highest digit first, keeping leading zeros: 0x3C4 gives 03C4.
    for (int shift = 12; shift >= 0; shift -= 4) {
        append(digits.substr((value >> shift) & 0xF, 1));
    }
}

}  // namespace fchron
