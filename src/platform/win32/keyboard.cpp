#include "platform/win32/keyboard.h"

#include <windows.h>

#include "platform/standard_streams.h"
#include "platform/win32/standard_handle.h"

namespace fchron {

namespace {

// The keys that change what another key means, and the locks: alone they are no key
// press, as a terminal sends nothing for them either.
bool isModifier(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return true;
        default:
            return false;
    }
}

bool isKeyPress(const INPUT_RECORD& event) {
    return event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown &&
           !isModifier(event.Event.KeyEvent.wVirtualKeyCode);
}

// Key releases, the mouse, focus and resizes are passed over. A console that fails
// to read ends the wait, as the end of a file does.
void waitForKeyPress(HANDLE console) {
    for (;;) {
        INPUT_RECORD event{};
        DWORD got = 0;
        if (!::ReadConsoleInputW(console, &event, 1, &got)) {
            return;
        }
        if (got == 1 && isKeyPress(event)) {
            return;
        }
    }
}

}  // namespace

void Win32Keyboard::discardTyped() {
    const HANDLE input = standardHandle(standardInputStream);
    if (isConsole(input)) {
        ::FlushConsoleInputBuffer(input);
    }
}

void Win32Keyboard::waitForKey() {
    const HANDLE input = standardHandle(standardInputStream);
    DWORD saved = 0;
    if (!::GetConsoleMode(input, &saved)) {
        char key = 0;
        DWORD got = 0;
        ::ReadFile(input, &key, 1, &got, nullptr);
        return;
    }
    // Ctrl-C stays an ending while the key is waited for.
    ::SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
    waitForKeyPress(input);
    ::SetConsoleMode(input, saved);
}

}  // namespace fchron
