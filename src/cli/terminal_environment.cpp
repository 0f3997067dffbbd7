/*
 * Judges a terminal from the environment values handed in: the colour decision builds on the
 * cursor decision, and neither reads the environment itself.
 */
#include "cli/terminal_environment.h"

namespace fchron {

bool cursorAddressable(const TerminalEnvironment& environment) {
    return environment.term && !environment.term->empty() && *environment.term != "dumb";
}

bool previewInColour(ColourWhen when, bool outputIsTerminal,
                     const TerminalEnvironment& environment) {
    switch (when) {
        case ColourWhen::Always:
            return true;
        case ColourWhen::Never:
            return false;
        case ColourWhen::Auto:
            break;
    }
    // An empty value counts as unset, so only a NO_COLOR with text refuses colour.
    const bool colourRefused = environment.noColour && !environment.noColour->empty();
    return outputIsTerminal && cursorAddressable(environment) && !colourRefused;
}

}  // namespace fchron
