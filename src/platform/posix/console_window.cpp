#include "platform/console_window.h"

namespace fchron {

// A terminal outlives the programs run in it.
bool consoleWindowOfItsOwn() {
    return false;
}

}  // namespace fchron
