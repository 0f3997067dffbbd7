/*
 * Renders the bulletin through showBulletin as the ANSI output does, first flag off.
 */
#include "outputs/ascii_output.h"

#include "bulletin/bulletin_screen.h"

namespace fchron {

std::string asciiOutput(std::string_view bulletin) {
    return showBulletin(bulletin, ScreenForm{false, false, "\r\n"});
}

}  // namespace fchron
