#pragma once

#include <string>
#include <string_view>

namespace fchron {

// Between the program's bytes and the UTF-16 text of the Windows wide-character API,
// for names, arguments and messages. The program's bytes are UTF-8; a text that is not
// valid UTF-8 is taken as code page 437, the DOS program's own, so that every byte of
// a name from fchron.cfg or a caller log still stands for one character.
std::wstring wideText(std::string_view bytes);
// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD, as Windows converts it.
std::string bytesOfWide(std::wstring_view wide);

}  // namespace fchron
