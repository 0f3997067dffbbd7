/*
 * Renders the bulletin through showBulletin, keeping colour codes and ending lines CR LF.
 */
#include "outputs/ansi_output.h"

#include "bulletin/bulletin_screen.h"

namespace fchron {

std::string ansiOutput(std::string_view bulletin) {
    return showBulletin(bulletin, ScreenForm{true, false, "\r\n"});
}

}  // namespace fchron
