#include "run/key_prompt.h"

namespace fchron {

namespace {

// A short pause before the keys typed so far are dropped, so that a key still on its
// way is dropped with them: a busy loop of a fixed count, whatever the machine's speed.
// volatile keeps the compiler from removing it.
void fixedPause() {
    volatile unsigned counter = 0;
    for (int outer = 0; outer < 200; ++outer) {
        for (int inner = 0; inner < 1000; ++inner) {
            counter = counter + 1;
        }
    }
}

}  // namespace

void showKeyPrompt(Console& console, Keyboard& keyboard) {
    console.writeThroughSystem("\r\nHit any key to return to system");
    console.present();
    fixedPause();
    keyboard.discardTyped();
    keyboard.waitForKey();
    console.writeThroughSystem("\r\n");
    console.present();
}

}  // namespace fchron
