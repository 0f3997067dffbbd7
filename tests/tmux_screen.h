#pragma once

#include <memory>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {

// One cell of the terminal as tmux shows it, colours in PC palette numbers.
struct ScreenCell {
    char character = ' ';
    int foreground = -1;  // -1: the terminal's default
    int background = -1;
    bool blink = false;
};

struct TerminalScreen {
    std::vector<std::vector<ScreenCell>> rows;  // rows[0] is row 1
    int cursorRow = 0;                          // 1-based
    int cursorColumn = 0;                       // 1-based
    bool cursorVisible = false;
    bool autowrap = false;  // the terminal's automatic margins
    int exitCode = -1;
    std::string raw;  // what capture-pane printed

    // The characters of a row (1-based), trailing spaces kept.
    std::string text(int row) const;
    const ScreenCell& at(int row, int column) const { return rows.at(row - 1).at(column - 1); }
};

// `s` as one word of a shell's command line.
std::string shellQuote(const std::string& s);

// The built fchron running in `folder` inside a detached tmux session of its own.
// `environment` goes before the program on the shell's command line ("VAR=value"),
// `arguments` after it, both as the shell takes them. The shell that runs it outlives
// the signals the terminal sends the program, so that it records how the program
// ended (130 after Ctrl-C).
class TmuxSession {
  public:
    TmuxSession(const std::string& folder, const std::string& environment, int columns = 80,
                int rows = 25, const std::string& arguments = "");
    // An interactive bash with job control in `folder`, its prompt "$ ", nothing run
    // yet: for what only such a shell does, Ctrl-Z and fg.
    static std::unique_ptr<TmuxSession> interactiveShell(const std::string& folder,
                                                         int columns = 80, int rows = 25);
    // A shell command line of its own in place of the built fchron (a build target,
    // say), its exit code and the terminal's settings recorded the same way.
    static std::unique_ptr<TmuxSession> shellCommand(const std::string& folder,
                                                     const std::string& command, int columns = 80,
                                                     int rows = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool waitForExit(int milliseconds);
    bool exited() const;
    bool waitForText(const std::string& text, int milliseconds);
    void sendKeys(const std::string& keys);
    // A key by its tmux name: "C-c", "C-z", "Enter".
    void sendKey(const std::string& key);
    // What the shell of the first constructor runs, in two parts: the terminal's
    // settings recorded and the program started; then, once it has ended, its exit
    // code and the settings recorded. (An interactive shell goes on with a command line
    // when the program stops: there the second part waits until it has ended.)
    std::string startCommand(const std::string& environment,
                             const std::string& arguments = "") const;
    std::string recordCommand() const;
    // Whether the terminal's settings after the run are those from before it.
    bool terminalSettingsRestored() const;
    TerminalScreen screen();

  private:
    struct NoCommand {};
    TmuxSession(NoCommand, int columns, int rows);
    void start(const std::string& folder, const std::string& command);
    // The command started with the terminal's settings and its ending recorded.
    std::string recorded(const std::string& command) const;
    std::string settingsBeforeCommand() const;

    int columns_;
    int rows_;
    TempDir scratch_;
    std::string tmux_;
    std::string rcFile_;
    std::string sttyBefore_;
    std::string sttyAfter_;
};

// Runs the built fchron in `folder` inside a detached tmux session of the given
// size, waits for it to exit and reads the screen back with its colours.
TerminalScreen runInTmux(const std::string& folder, int columns = 80, int rows = 25,
                         const std::string& arguments = "");

bool tmuxAvailable();

}  // namespace e2e
