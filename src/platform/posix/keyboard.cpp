/*
 * Drops unread terminal input, or blocks until one byte can be read, with line buffering and echo
 * off for just that wait.
 */
#include "platform/posix/keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace fchron {

void PosixKeyboard::discardTyped() {
    tcflush(STDIN_FILENO, TCIFLUSH);
}

void PosixKeyboard::waitForKey() {
    termios saved{};
    // This fails when standard input is no terminal; the read then runs with no settings changed
    // or put back.
    const bool haveSettings = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveSettings) {
        termios single = saved;
        single.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        single.c_cc[VMIN] = 1;
        single.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &single);
    }
    char key = 0;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    if (haveSettings) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
}

}  // namespace fchron
