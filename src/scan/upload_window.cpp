#include "scan/upload_window.h"

#include <algorithm>
#include <new>

#include "run/run_failure.h"

namespace fchron {

void UploadWindow::add(const ByteString& entry) {
    // The oldest entry is dropped anyway, so its storage takes the new one, and once the
    // window is full no entry needs storage of its own. The copy comes before the slots
    // move: if it fails, every slot keeps its entry.
    ByteString& oldest = slots_.front();
    try {
        oldest.assign(entry);
    } catch (const std::bad_alloc&) {
        raiseOrdinary(failure::OutOfStringSpace);
    }
    std::rotate(slots_.begin(), slots_.begin() + 1, slots_.end());
}

const ByteString& UploadWindow::slot(int number) const {
    if (number < 1 || number > slotCount) {
        raiseOrdinary(failure::IllegalFunctionCall);
    }
    return slots_[static_cast<std::size_t>(number - 1)];
}

}  // namespace fchron
