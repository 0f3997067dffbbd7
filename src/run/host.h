#pragma once

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/standard_output.h"
#include "platform/system_info.h"
#include "platform/terminal.h"

namespace fchron {

// The host services a run uses: the real POSIX ones in the program, fakes in tests.
struct Host {
    FileSystem& files;
    StandardOutput& standardOutput;
    Terminal& terminal;
    Clock& clock;
    Keyboard& keyboard;
    SystemInfo& system;
};

}  // namespace fchron
