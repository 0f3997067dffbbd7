#pragma once

#include <sys/stat.h>

#include <string>

namespace fchron {

// Whether a host entry is a terminal the program itself runs on: /dev/tty, the
// terminal of standard input, output or error, or the controlling terminal. Such a
// terminal is the sysop's keyboard and screen, never a file to read; any other
// terminal (a serial port) is a device like another.
bool isRunsTerminal(const struct stat& status);

// The same for the entry a host path leads to (links followed) and for an open handle.
bool leadsToRunsTerminal(const std::string& path);
bool isRunsTerminal(int fd);

}  // namespace fchron
