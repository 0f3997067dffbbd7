// Windows only: POSIX names and texts are the program's bytes as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fchron {

// Between the program's bytes and the UTF-16 text of the Windows wide-character API,
// for names, arguments and messages. The program's bytes are UTF-8 where they are UTF-8;
// every other byte is its code page 437 character, the DOS program's own, so that each
// byte of a name from fchron.cfg or a caller log still stands for one character.
std::wstring wideText(std::string_view bytes);
// The same, appended to `text`, but for a character cut off by the end of `bytes`,
// which more bytes may finish: the value is how many bytes were taken.
std::size_t appendWideText(std::string_view bytes, std::wstring& text);
// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD, as Windows converts it.
std::string bytesOfWide(std::wstring_view wide);

}  // namespace fchron
