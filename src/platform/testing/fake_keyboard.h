#pragma once

#include <deque>

#include "platform/keyboard.h"

namespace fchron {

// Keys typed ahead, and the one key the waiting prompt receives.
class FakeKeyboard : public Keyboard {
  public:
    void type(char key) { pending_.push_back(key); }
    void discardTyped() override {
        discarded_ += static_cast<int>(pending_.size());
        pending_.clear();
    }
    void waitForKey() override {
        // A key that was still pending here would mean the type-ahead was not discarded.
        keyPendingAtWait_ = !pending_.empty();
        ++waits_;
    }

    int waits() const { return waits_; }
    int discarded() const { return discarded_; }
    bool keyPendingAtWait() const { return keyPendingAtWait_; }

  private:
    std::deque<char> pending_;
    int waits_ = 0;
    int discarded_ = 0;
    bool keyPendingAtWait_ = false;
};

}  // namespace fchron
