#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"

namespace fchron {

// What the environment says about the terminal standard output goes to, read once
// at start: the terminal's type as the host tells it (TERM; platform/terminal_type.h),
// and NO_COLOR, set by one who wants no colours.
struct TerminalEnvironment {
    std::optional<std::string> term;
    std::optional<std::string> noColour;
};

// Whether a terminal of this type can place its cursor, so that the status screen
// can be drawn on it: the type is known, not empty and not "dumb" (an editor's shell
// buffer, a printing terminal). On any other the run writes its status as a stream.
bool cursorAddressable(const TerminalEnvironment& environment);

// Whether --preview writes colours. Auto: on a terminal that can show them, unless
// NO_COLOR is set and not empty; always and never are what they say, NO_COLOR or not.
bool previewInColour(ColourWhen when, bool outputIsTerminal,
                     const TerminalEnvironment& environment);

}  // namespace fchron
