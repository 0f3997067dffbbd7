#pragma once

#include <array>

#include "text/byte_string.h"

namespace fchron {

// The twelve latest bulletin entries: slot 1 the oldest, slot 12 the newest.
class UploadWindow {
public:
    static constexpr int slotCount = 12;

    // Slot 2 moves into slot 1, ... slot 12 into slot 11; the entry becomes slot 12.
    void add(const ByteString& entry);
    // Slot 1 to 12; a slot that never received an entry is empty.
    const ByteString& slot(int number) const;

private:
    std::array<ByteString, slotCount> slots_;
};

}  // namespace fchron
