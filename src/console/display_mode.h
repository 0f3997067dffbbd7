#pragma once

#include <optional>

#include "platform/terminal.h"

namespace fchron {

// A text mode of the PC display: the screen a run works on, whatever the size of the
// terminal that shows it.
struct DisplayMode {
    int columns = 80;
    int rows = 25;

    bool operator==(const DisplayMode&) const = default;
};

// The largest of the modes: no screen of a run is wider or taller.
inline constexpr DisplayMode largestDisplayMode{80, 50};

// The mode for a terminal of this size: the largest of 80 x 25, 80 x 43 and 80 x 50
// (40 x 25 on a terminal narrower than 80 columns) that fits on it; 80 x 25 when
// none fits or the size is unknown. What does not fit of it is not shown.
DisplayMode displayModeFor(const std::optional<TerminalSize>& terminal);

}  // namespace fchron
