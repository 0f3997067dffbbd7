#include "scan/upload_window.h"

#include <new>

#include "failure/run_failure.h"
#include "platform/short_copy.h"

namespace fchron {

// The oldest entry is dropped anyway, so its storage takes the new one, and once the
// window is full no entry needs storage of its own. The new entry's storage is made
// sure of before anything is written: if it cannot be had, every slot keeps its entry.
// A fast path: see doc/performance.md.
void UploadWindow::add(std::initializer_list<std::string_view> pieces) {
    std::size_t length = 0;
    for (const std::string_view piece : pieces) {
        length += piece.size();
    }
    ByteString& oldest = slots_[oldest_];
    try {
        oldest.reserve(length);
    } catch (const std::bad_alloc&) {
        raiseOrdinary(failure::OutOfStringSpace);
    }
    // The storage is there: the pieces are copied straight into it.
    oldest.resize(length);
    char* to = oldest.data();
    for (const std::string_view piece : pieces) {
        copyShortBytes(to, piece.data(), piece.size());
        to += piece.size();
    }
    oldest_ = oldest_ + 1 == slotCount ? 0 : oldest_ + 1;
}

const ByteString& UploadWindow::slot(int number) const {
    if (number < 1 || number > slotCount) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return slots_[(oldest_ + static_cast<std::size_t>(number - 1)) % slotCount];
}

}  // namespace fchron
