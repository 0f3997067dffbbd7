#include "platform/win32/keyboard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/stream_test_support.h"

namespace fchron {
namespace {

// Standard input a pipe, as under a shell's redirection; the test writes into it.
class Win32KeyboardRedirectedTest : public testing::Test {
  protected:
    void type(const std::string& bytes) {
        DWORD written = 0;
        ::WriteFile(pipe_.writing(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                    nullptr);
    }
    std::string rest() {
        pipe_.closeWriting();
        std::string bytes;
        char block[64];
        DWORD got = 0;
        while (::ReadFile(pipe_.reading(), block, sizeof block, &got, nullptr) && got > 0) {
            bytes.append(block, got);
        }
        return bytes;
    }

    Pipe pipe_;
    RedirectedStream input_{STD_INPUT_HANDLE, pipe_.reading()};
};

// What is no console keeps what is in it: the key is its next byte, one only.
TEST_F(Win32KeyboardRedirectedTest, AKeyFromAPipeIsItsNextByte) {
    type("ab");
    Win32Keyboard keyboard;
    keyboard.discardTyped();
    keyboard.waitForKey();
    EXPECT_EQ(rest(), "b");
}

TEST_F(Win32KeyboardRedirectedTest, TheEndOfThePipeEndsTheWait) {
    pipe_.closeWriting();
    Win32Keyboard keyboard;
    keyboard.waitForKey();
    EXPECT_EQ(rest(), "");
}

}  // namespace
}  // namespace fchron
