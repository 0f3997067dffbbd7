#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "text/byte_string.h"

namespace fchron {

// The twelve latest bulletin entries: slot 1 the oldest, slot 12 the newest.
class UploadWindow {
  public:
    static constexpr int slotCount = 12;

    // Slot 2 moves into slot 1, ... slot 12 into slot 11; the entry, given as pieces
    // that lie outside the window, is joined straight into slot 12.
    void add(std::initializer_list<std::string_view> pieces);
    // Slot 1 to 12; a slot that never received an entry is empty.
    const ByteString& slot(int number) const;

  private:
    // A ring: slot 1 is at oldest_, so that adding an entry moves no other entry.
    std::array<ByteString, slotCount> slots_;
    std::size_t oldest_ = 0;
};

}  // namespace fchron
