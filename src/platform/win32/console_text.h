// Windows only: a POSIX terminal takes the program's bytes as they are.
#pragma once

#include <string>
#include <string_view>

namespace fchron {

// The program's bytes as the UTF-16 text a console is written with (WriteConsoleW), so
// that a console shows the preview's UTF-8 whatever its code page: the bytes as
// wideText reads them, but that a character cut by the end of one piece is kept and
// finished by the next.
class ConsoleText {
  public:
    std::wstring widen(std::string_view bytes);
    // The start of a character still waiting for its other bytes.
    bool holdsPart() const { return !held_.empty(); }
    // At the end of the output: what is held, as the code page 437 characters its bytes
    // are, since nothing will finish it.
    std::wstring finish();

  private:
    std::string held_;
};

}  // namespace fchron
