#pragma once

#include <string>
#include <string_view>

namespace fchron {

// How a bulletin is shown away from TriBBS: on the host's terminal (--preview), or as
// a file for other terminals and boards (--ansi, --ascii).
struct ScreenForm {
    // The colour codes and "@CLS@" as ECMA-48 sequences, and a reset at the end; without
    // colour no escape sequence is written at all.
    bool colour = false;
    // Bytes 0x80-0xFF as their code page 437 characters in UTF-8, or as they are.
    bool utf8 = false;
    // What CR LF and a lone LF become.
    std::string_view lineEnd = "\n";
};

// A bulletin as a TriBBS caller sees it, read code by code: one reading for every form.
//
// "@Xbf" (two hex digits, either letter case: background b, 8-F blinking over
// background b-8; foreground f, 8-F bright) sets the colour, "@CLS@" clears the screen
// and puts the cursor home, "@MORE@" and "@MOREOFF@" show nothing. Any other "@" text,
// a malformed code included, shows as it stands.
//
// Nothing in the file reaches a terminal as a control: every byte below 0x20 but the
// line ends, a lone CR among them, and 0x7F show in caret notation ("^[" for ESC, "^M",
// "^?"); a zero byte shows as a space, a blank cell as on the PC's screen.
std::string showBulletin(std::string_view bulletin, const ScreenForm& form);

}  // namespace fchron
