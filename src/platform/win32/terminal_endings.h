#pragma once

#include <windows.h>

#include <string_view>

namespace fchron {

// The console while the run draws on it, as a console control handler sees it. A run
// ended by Ctrl-C, Ctrl-Break, the closing of its console window, a logoff or a
// shutdown still ends as Windows ends it (STATUS_CONTROL_C_EXIT after Ctrl-C), but
// first the console is handed back: the prepared hand-back bytes are written and the
// console's modes restored. The handler runs on a thread of Windows' own; it takes the
// console-output lock (platform/win32/console_lock.h) and keeps it, so no frame
// follows the hand-back. Everything it reads is written under that lock.
namespace win32::TerminalEndings {

// The console behind `input` and `output` becomes the run's: their modes are kept for
// the hand-back; the output takes the terminal sequences the screen sends, and keys
// typed are taken one by one and not echoed. Either may be no console at all.
void takeOver(HANDLE input, HANDLE output);
bool ownsTerminal();
void prepareHandBack(std::string_view bytes);
// Writes the prepared hand-back bytes, for an ending that has drawn none of its own.
void writeHandBack();
// The console's modes as they were before takeOver, and the handler gone.
void handBack();

}  // namespace win32::TerminalEndings

}  // namespace fchron
