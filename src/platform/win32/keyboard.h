#pragma once

#include "platform/keyboard.h"

namespace fchron {

// The console on standard input; when standard input is no console, its next byte.
class Win32Keyboard : public Keyboard {
  public:
    void discardTyped() override;
    void waitForKey() override;
};

}  // namespace fchron
