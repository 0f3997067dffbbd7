#pragma once

#include "console/console.h"
#include "platform/keyboard.h"

namespace fchron {

// After an untrapped failure on an interactive console: "Hit any key to return to
// system", a short fixed pause, keys typed before it thrown away, then one key.
void showKeyPrompt(Console& console, Keyboard& keyboard);

}  // namespace fchron
