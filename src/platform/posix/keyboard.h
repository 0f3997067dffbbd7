#pragma once

#include "platform/keyboard.h"

namespace fchron {

// The terminal on standard input.
class PosixKeyboard : public Keyboard {
  public:
    void discardTyped() override;
    void waitForKey() override;
};

}  // namespace fchron
