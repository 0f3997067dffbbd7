/*
 * Runs a command line inside a tmux server of its own and turns what the pane shows back into a
 * grid of coloured cells. The shell in the pane writes the terminal's settings and the exit code
 * into files in a scratch folder; the waiting methods poll those files or the pane's plain text.
 * screen() then captures the pane with its escape sequences, which parseCapture replays with a
 * running pen. The exit code and the settings comparison mean something only once waitForExit has
 * returned true.
 */
#include "tmux_screen.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "e2e_support.h"

namespace e2e {

// Inside single quotes only the quote itself is special, so it closes the string, adds an escaped
// quote and opens the string again: a'b becomes 'a'\''b'.
std::string shellQuote(const std::string& s) {
    std::string quoted = "'";
    for (char c : s) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

namespace {

// The built fchron, as a shell runs it.
std::string fchronCommand(const std::string& environment, const std::string& arguments) {
    return environment + " " + shellQuote(FCHRON_BINARY) + " " + arguments;
}

// Only a pipe that cannot be opened throws. The command's exit status is dropped, so a command
// that fails yields whatever it printed, perhaps nothing.
std::string capture(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("popen failed: " + command);
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    pclose(pipe);
    return output;
}

// A tmux command whose failure would leave the test waiting for what never comes.
void runTmux(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("tmux failed: " + command);
    }
}

// SGR colour numbers follow the ANSI order; the PC palette swaps red and blue.
int pcColour(int ansi) {
    // Red, ANSI 1, becomes 4, and yellow, ANSI 3, becomes 6. The mask keeps the index inside the
    // table.
    static const int table[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return table[ansi & 7];
}

// The colours and attributes in force for the next character; -1 is the terminal's default colour.
struct Pen {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
};

// Parameters act in order on the pen left by earlier sequences: 0;1;31 resets it, then sets bold,
// then foreground 4. Unknown numbers are ignored.
void applySgr(Pen& pen, const std::vector<int>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
        const int p = params[i];
        if (p == 0) {
            pen = Pen{};
        } else if (p == 1) {
            pen.bold = true;
        } else if (p == 22) {
            pen.bold = false;
        } else if (p == 5) {
            pen.blink = true;
        } else if (p == 25) {
            pen.blink = false;
        } else if (p >= 30 && p <= 37) {
            pen.foreground = pcColour(p - 30);
        } else if (p == 39) {
            pen.foreground = -1;
        } else if (p >= 40 && p <= 47) {
            pen.background = pcColour(p - 40);
        } else if (p == 49) {
            pen.background = -1;
        } else if (p >= 90 && p <= 97) {
            pen.foreground = pcColour(p - 90) + 8;
        } else if (p >= 100 && p <= 107) {
            pen.background = pcColour(p - 100) + 8;
        } else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
            // Indexed colours, 38;5;n or 48;5;n: n = 9 gives pcColour(1) + 8 = 12, while 16 and
            // above keep their own number.
            const int n = params[i + 2];
            const int colour = n < 8 ? pcColour(n) : n < 16 ? pcColour(n - 8) + 8 : n;
            (p == 38 ? pen.foreground : pen.background) = colour;
            // Steps over the 5 and the index, which would otherwise be read as parameters
            // themselves, the 5 as blink.
            i += 2;
        }
    }
}

// The grid always has the full size asked for, blank where the capture has nothing. Each byte
// takes one cell, so columns are right only for single-byte characters. The pen carries over from
// one line to the next.
std::vector<std::vector<ScreenCell>> parseCapture(const std::string& raw, int columns, int rows) {
    std::vector<std::vector<ScreenCell>> grid(rows, std::vector<ScreenCell>(columns));
    Pen pen;
    int row = 0;
    int column = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\033' && i + 1 < raw.size() && raw[i + 1] == '[') {
            size_t j = i + 2;
            std::vector<int> params;
            int value = 0;
            bool any = false;
            while (j < raw.size() &&
                   (std::isdigit(static_cast<unsigned char>(raw[j])) || raw[j] == ';')) {
                if (raw[j] == ';') {
                    params.push_back(any ? value : 0);
                    value = 0;
                    any = false;
                } else {
                    value = value * 10 + (raw[j] - '0');
                    any = true;
                }
                ++j;
            }
            // The last parameter has no semicolon after it. A missing number counts as 0, so a
            // bare ESC[m arrives as {0} and resets the pen.
            params.push_back(any ? value : 0);
            if (j < raw.size() && raw[j] == 'm') {
                applySgr(pen, params);
            }
            // j is at the sequence's final byte, and the loop's own increment steps past it.
            // Sequences ending in anything but m are skipped without effect.
            i = j;
            continue;
        }
        if (c == '\n') {
            ++row;
            column = 0;
            continue;
        }
        if (row < rows && column < columns) {
            ScreenCell& cell = grid[row][column];
            cell.character = c;
            // Bold brightens the eight dark colours here, not in the pen: 4 shows as 12, 12 stays
            // 12, and the default stays -1. So the order of bold and colour does not matter, and
            // 22 brings the dark colour back.
            cell.foreground = pen.bold && pen.foreground >= 0 && pen.foreground < 8
                                  ? pen.foreground + 8
                                  : pen.foreground;
            cell.background = pen.background;
            cell.blink = pen.blink;
        }
        ++column;
    }
    return grid;
}

}  // namespace

// A row outside the grid, 0 included, throws std::out_of_range.
std::string TerminalScreen::text(int row) const {
    std::string line;
    for (const ScreenCell& cell : rows.at(row - 1)) {
        line += cell.character;
    }
    return line;
}

bool tmuxAvailable() {
    return std::system("tmux -V >/dev/null 2>&1") == 0;
}

// Only prepares the paths and the command prefix; start() launches tmux. scratch_ must stay
// declared before the members built from it, since members are initialised in declaration order.
// The prefix ends in a space so that subcommands can be appended.
TmuxSession::TmuxSession(NoCommand, int columns, int rows)
    : columns_(columns),
      rows_(rows),
      // A server of its own in the session's scratch folder: sessions one after the
      // other never meet a server still shutting down.
      tmux_("tmux -S " + shellQuote(scratch_ / "tmux") + " -f /dev/null "),
      rcFile_(scratch_ / "rc"),
      sttyBefore_(scratch_ / "stty-before"),
      sttyAfter_(scratch_ / "stty-after") {}

TmuxSession::TmuxSession(const std::string& folder, const std::string& environment, int columns,
                         int rows, const std::string& arguments)
    : TmuxSession(NoCommand{}, columns, rows) {
    // The delegated constructor has finished by now, so the destructor still runs if start()
    // throws.
    start(folder, recorded(fchronCommand(environment, arguments)));
}

std::unique_ptr<TmuxSession> TmuxSession::shellCommand(const std::string& folder,
                                                       const std::string& command, int columns,
                                                       int rows) {
    std::unique_ptr<TmuxSession> session(new TmuxSession(NoCommand{}, columns, rows));
    session->start(folder, session->recorded(command));
    return session;
}

// The shell ignores none of the signals (the program would inherit that), but catches
// them, so that it goes on after the program has ended by one.
std::string TmuxSession::recorded(const std::string& command) const {
    // recordCommand() must come straight after the command, whose status it reads from $?. The
    // final sleep keeps the pane alive, so the screen can still be captured after the program has
    // ended.
    return "trap : INT QUIT TERM HUP; " + settingsBeforeCommand() + command + "; " +
           recordCommand() + "; exec sleep 60";
}

std::unique_ptr<TmuxSession> TmuxSession::interactiveShell(const std::string& folder, int columns,
                                                           int rows) {
    std::unique_ptr<TmuxSession> session(new TmuxSession(NoCommand{}, columns, rows));
    // Nothing is recorded by itself here: the caller types startCommand() and later
    // recordCommand(), without which waitForExit cannot succeed.
    session->start(folder, "PS1='$ ' exec bash --norc --noprofile -i");
    return session;
}

// The shell records the terminal's settings around the run and the exit code after it.
std::string TmuxSession::startCommand(const std::string& environment,
                                      const std::string& arguments) const {
    return settingsBeforeCommand() + fchronCommand(environment, arguments);
}

std::string TmuxSession::settingsBeforeCommand() const {
    return "stty -g > " + shellQuote(sttyBefore_) + "; ";
}

std::string TmuxSession::recordCommand() const {
    // The exit code goes first, because stty would replace $? with its own status.
    return "echo $? > " + shellQuote(rcFile_) + "; stty -g > " + shellQuote(sttyAfter_);
}

void TmuxSession::start(const std::string& folder, const std::string& command) {
    // Quoted twice: the folder for the shell in the pane, then the whole line for the shell that
    // starts tmux.
    const std::string inner = "cd " + shellQuote(folder) + " && " + command;
    const std::string session = tmux_ + "new-session -d -s main -x " + std::to_string(columns_) +
                                " -y " + std::to_string(rows_) + " " + shellQuote(inner);
    runTmux(session);
}

TmuxSession::~TmuxSession() {
    // A server that has gone already is as good as one stopped here.
    const int stopped = std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str());
    static_cast<void>(stopped);
}

bool TmuxSession::exited() const {
    // The settings file is opened only after the exit code has been written, so when both exist
    // the code is complete.
    return exists(rcFile_) && exists(sttyAfter_);
}

bool TmuxSession::waitForExit(int milliseconds) {
    // Time is counted in sleeps of 20 ms, not by the clock. The pause below follows a timeout too,
    // and an exit during it still counts.
    for (int waited = 0; waited < milliseconds && !exited(); waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Give tmux a moment to take in the last bytes the program wrote.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return exited();
}

// Looks before each sleep, so 40 ms means two looks and 0 means none. The capture carries no
// colour sequences that could split the text, but text wrapped over two rows is not found.
bool TmuxSession::waitForText(const std::string& text, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (capture(tmux_ + "capture-pane -p -t main").find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void TmuxSession::sendKeys(const std::string& keys) {
    // With -l the keys are typed as they stand, so "Enter" here would be five letters; sendKey
    // leaves it to tmux to look up the name.
    runTmux(tmux_ + "send-keys -t main -l " + shellQuote(keys));
}

void TmuxSession::sendKey(const std::string& key) {
    runTmux(tmux_ + "send-keys -t main " + key);
}

bool TmuxSession::terminalSettingsRestored() const {
    // The first file must exist, so a run whose settings were never recorded does not pass as
    // restored.
    return exists(sttyBefore_) && readFile(sttyBefore_) == readFile(sttyAfter_);
}

TerminalScreen TmuxSession::screen() {
    TerminalScreen screen;
    // Until the shell has recorded an ending the code stays -1, which keeps a running program
    // apart from one that returned 0.
    if (exists(rcFile_)) {
        screen.exitCode = std::atoi(readFile(rcFile_).c_str());
    }
    // -e keeps the colours and -N the trailing spaces, whose background would otherwise be lost.
    screen.raw = capture(tmux_ + "capture-pane -p -e -N -t main");
    std::istringstream cursor(capture(
        tmux_ +
        "display-message -p -t main '#{cursor_y} #{cursor_x} #{cursor_flag} #{wrap_flag}'"));
    int y = 0, x = 0, flag = 0, wrap = 0;
    cursor >> y >> x >> flag >> wrap;
    // tmux counts the cursor from 0, TerminalScreen from 1.
    screen.cursorRow = y + 1;
    screen.cursorColumn = x + 1;
    screen.cursorVisible = flag != 0;
    screen.autowrap = wrap != 0;
    screen.rows = parseCapture(screen.raw, columns_, rows_);
    return screen;
}

TerminalScreen runInTmux(const std::string& folder, int columns, int rows,
                         const std::string& arguments) {
    TmuxSession session(folder, "", columns, rows, arguments);
    // A timeout is not reported here; it shows as exit code -1 in the screen returned.
    session.waitForExit(10000);
    return session.screen();
}

}  // namespace e2e
