/*
 * Checks that hostTerminalType gives TERM as it is set, and a fixed name without it. Each case
 * sets TERM through a scoped TermVariable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/terminal_type.h"

namespace fchron {
namespace {

// TERM for the life of the object, or none; the one before is given back.
class TermVariable {
  public:
    explicit TermVariable(const char* value) {
        if (const char* before = std::getenv("TERM")) {
            // Copied, since the pointer from getenv may not outlive the change that follows.
            before_ = before;
        }
        set(value);
    }
    ~TermVariable() { set(before_ ? before_->c_str() : nullptr); }

  private:
    // In the Windows runtime an empty value removes the variable, so getenv then gives null.
    static void set(const char* value) { _putenv_s("TERM", value ? value : ""); }
    std::optional<std::string> before_;
};

TEST(Win32TerminalType, TheConsoleUnlessATerminalEmulatorSaysOtherwise) {
    {
        const TermVariable none(nullptr);
        EXPECT_EQ(hostTerminalType(), "windows-console");
    }
    {
        const TermVariable emulator("xterm-256color");
        EXPECT_EQ(hostTerminalType(), "xterm-256color");
    }
    {
        const TermVariable dumb("dumb");
        EXPECT_EQ(hostTerminalType(), "dumb");
    }
}

}  // namespace
}  // namespace fchron
