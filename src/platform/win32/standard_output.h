#pragma once

#include <string>
#include <string_view>

#include "platform/buffered_output.h"
#include "platform/win32/console_text.h"

namespace fchron {

// A standard stream of the process (platform/standard_streams.h) through WriteFile,
// buffered so that the screen's many small writes cost one system call a frame. The
// bytes go out as they are, in binary: no CR is added before an LF. To a console they
// go as the text they are (ConsoleText), so that UTF-8 shows whatever the console's
// code page.
class Win32StandardOutput : public BufferedOutput {
  public:
    explicit Win32StandardOutput(int stream = 1) : stream_(stream) {}
    ~Win32StandardOutput() override;

    // Why the host refused a write, in its own words ("There is not enough space on the
    // disk"), for the first write it refused; empty while every write has gone out. The
    // refused bytes are dropped all the same.
    std::string writeFailure() const;

  private:
    void writeOut(std::string_view bytes) override;

    int stream_;
    ConsoleText consoleText_;
    unsigned long refusedWith_ = 0;  // the Win32 error of the first refused write
};

}  // namespace fchron
