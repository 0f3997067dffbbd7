#pragma once

#include <string>
#include <string_view>

namespace fchron {

// A bulletin as a TriBBS caller sees it, for the host's terminal or for plain text.
//
// "@Xbf" (two hex digits, either letter case: background b, 8-F blinking over
// background b-8; foreground f, 8-F bright) sets the colour, "@CLS@" clears the screen,
// "@MORE@" and "@MOREOFF@" show nothing. With useColour these become ECMA-48 sequences
// (SGR colours, erase display and cursor home) and a reset ends the text; without it,
// no escape sequence is written at all and "@CLS@" shows nothing. Any other "@" text,
// a malformed code included, shows as it stands.
//
// Nothing in the file reaches the terminal as a control: CR LF and a lone LF become
// "\n"; every other byte below 0x20, a lone CR among them, and 0x7F show in caret
// notation ("^[" for ESC, "^M", "^?"); a zero byte shows as a space, a blank cell as on
// the PC's screen. Bytes 0x80-0xFF are the code page 437 characters, written in UTF-8.
std::string renderBulletinPreview(std::string_view bulletin, bool useColour);

}  // namespace fchron
