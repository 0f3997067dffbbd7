/*
 * Shows a bulletin through showBulletin as UTF-8 text with bare line feeds.
 */
#include "bulletin/bulletin_preview.h"

#include "bulletin/bulletin_screen.h"

namespace fchron {

std::string renderBulletinPreview(std::string_view bulletin, bool useColour) {
    return showBulletin(bulletin, ScreenForm{useColour, true, "\n"});
}

}  // namespace fchron
