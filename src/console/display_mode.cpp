/*
 * Chooses a run's screen size by testing the terminal against fixed modes, with one fallback for
 * every other case.
 */
#include "console/display_mode.h"

namespace fchron {

namespace {

// Tallest first, because the first mode that fits is returned: with 80 x 25 in front, an 80 x 50
// terminal would get only 25 rows.
constexpr DisplayMode wideModes[] = {largestDisplayMode, {80, 43}, {80, 25}};
constexpr DisplayMode narrowMode{40, 25};
constexpr DisplayMode standardMode{80, 25};

constexpr bool withinLargest(const DisplayMode& mode) {
    return mode.columns <= largestDisplayMode.columns && mode.rows <= largestDisplayMode.rows;
}
// wideModes[0] is the limit itself; a mode added to the list needs its own term here.
static_assert(withinLargest(wideModes[1]) && withinLargest(wideModes[2]) &&
              withinLargest(narrowMode) && withinLargest(standardMode));

bool fitsOn(const DisplayMode& mode, const TerminalSize& terminal) {
    return mode.columns <= terminal.columns && mode.rows <= terminal.rows;
}

}  // namespace

DisplayMode displayModeFor(const std::optional<TerminalSize>& terminal) {
    if (!terminal) {
        return standardMode;
    }
    if (terminal->columns < standardMode.columns) {
        return fitsOn(narrowMode, *terminal) ? narrowMode : standardMode;
    }
    for (const DisplayMode& mode : wideModes) {
        if (fitsOn(mode, *terminal)) {
            return mode;
        }
    }
    return standardMode;
}

}  // namespace fchron
