#include "scan/upload_window.h"

#include <new>

#include "failure/run_failure.h"

namespace fchron {

// The oldest entry is dropped anyway, so its storage takes the new one, and once the
// window is full no entry needs storage of its own. The new entry's storage is made
// sure of before anything is written: if it cannot be had, every slot keeps its entry.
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
    oldest.clear();
    for (const std::string_view piece : pieces) {
        oldest.append(piece);
    }
    oldest_ = (oldest_ + 1) % slotCount;
}

const ByteString& UploadWindow::slot(int number) const {
    if (number < 1 || number > slotCount) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return slots_[(oldest_ + static_cast<std::size_t>(number - 1)) % slotCount];
}

}  // namespace fchron
