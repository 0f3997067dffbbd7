#pragma once

namespace fchron {

// The ECMA-48 (SGR) colour codes of the PC's sixteen colours. The PC palette runs black,
// blue, green, cyan, red, magenta, brown, grey, then the same eight bright; the
// terminal's runs black, red, green, yellow, blue, magenta, cyan, white.
namespace TerminalColour {

inline constexpr int orderOnTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The code that sets PC colour 0-15 as the foreground: 30-37, or 90-97 for the bright ones.
constexpr int foreground(int pcColour) {
    return (pcColour < 8 ? 30 : 90) + orderOnTerminal[pcColour & 7];
}

// The code that sets PC colour 0-7 as the background: 40-47.
constexpr int background(int pcColour) {
    return 40 + orderOnTerminal[pcColour & 7];
}

}  // namespace TerminalColour

}  // namespace fchron
