#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fchron {

// Bytes from files, names and arguments as a person can safely see them on a
// terminal, so that no byte of them can drive it: a control byte in caret form (ESC
// is ^[, a tab ^I, a line feed ^J), DEL as ^?, a byte 0x80-0xFF that is not part of a
// printable UTF-8 character as <E9>; every other byte as it is.
std::string visibleText(std::string_view bytes);

// The same between double quotes, followed by how many spaces end it where any do:
// "C:\TRIBBS " (ends in 1 space).
std::string quotedVisibleText(std::string_view bytes);

// The visible text between single quotes, as a message names a command-line argument
// or a host path: 'C:\TRIBBS'.
std::string singleQuotedVisibleText(std::string_view bytes);

// The length of the printable UTF-8 character of two to four bytes at the start of
// `bytes`, or 0. Overlong forms, surrogates and the C1 controls U+0080-U+009F (which
// some terminals obey) are not printable.
std::size_t printableUtf8Length(std::string_view bytes);

}  // namespace fchron
