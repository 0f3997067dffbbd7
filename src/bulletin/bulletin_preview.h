#pragma once

#include <string>
#include <string_view>

namespace fchron {

// A bulletin as a TriBBS caller sees it, for the host's terminal: the codes read as
// showBulletin reads them (bulletin/bulletin_screen.h), in colour when useColour,
// bytes 0x80-0xFF as their code page 437 characters in UTF-8, "\n" at each line end.
std::string renderBulletinPreview(std::string_view bulletin, bool useColour);

}  // namespace fchron
