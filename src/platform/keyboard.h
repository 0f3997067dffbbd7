#pragma once

namespace fchron {

// The keyboard behind standard input, used only by the key prompt at the end of a run.
class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // Throws away every key typed so far.
    virtual void discardTyped() = 0;
    // Waits for one key press, not echoed; the terminal's settings are restored afterwards.
    virtual void waitForKey() = 0;
};

}  // namespace fchron
