#pragma once

#include <optional>

#include "platform/terminal.h"

namespace fchron {

// The standard streams as Windows reports them, and the console on standard output
// while the run draws on it (see win32::TerminalEndings). The streams are numbers of
// platform/standard_streams.h, noStream for none.
class Win32Terminal : public Terminal {
  public:
    // From here on a run ended by Ctrl-C or Ctrl-Break ends as Windows ends it.
    explicit Win32Terminal(int inputStream = 0, int outputStream = 1);
    // A console still taken over is handed back as an ending would hand it back.
    ~Win32Terminal() override;
    Win32Terminal(const Win32Terminal&) = delete;
    Win32Terminal& operator=(const Win32Terminal&) = delete;

    bool standardInputIsTerminal() override;
    bool standardOutputIsTerminal() override;
    // The console window's size: what shows of the screen buffer, not the buffer.
    std::optional<TerminalSize> size() override;

    void takeOver() override;
    void prepareHandBack(std::string_view bytes) override;
    // Windows stops no process, so no console is ever taken again: nothing to keep.
    void prepareRetake(std::string_view) override {}
    void handBack() override;
    // Windows tells no resize to a program that reads no input events: the size is
    // compared with the one last seen. Nothing is ever continued.
    TerminalChanges changes() override;

  private:
    int input_;
    int output_;
    bool taken_ = false;
    std::optional<TerminalSize> lastSize_;
};

}  // namespace fchron
