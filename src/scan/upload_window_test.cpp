#include "scan/upload_window.h"

#include <gtest/gtest.h>

#include <string>

namespace fchron {
namespace {

using namespace std::string_literals;

// The window turns like a ring; read out by slot it must still be oldest first.
TEST(UploadWindowTest, KeepsTheTwelveNewestOldestFirstHoweverOftenItTurns) {
    UploadWindow window;
    for (int n = 1; n <= 30; ++n) {
        window.add({"entry " + std::to_string(n)});
        for (int slot = 1; slot <= UploadWindow::slotCount; ++slot) {
            const int held = n - UploadWindow::slotCount + slot;  // 0 or less: never filled
            EXPECT_EQ(window.slot(slot), held >= 1 ? "entry " + std::to_string(held) : "")
                << "after " << n << ", slot " << slot;
        }
    }
}

TEST(UploadWindowTest, AnEntryGivenInPiecesIsThePiecesJoined) {
    UploadWindow window;
    window.add({std::string(70, 'x')});  // storage that the next entries reuse
    for (int n = 0; n < UploadWindow::slotCount; ++n) {
        window.add({"     ", "@X0Ffile", "\0\0"s, ""});
    }
    window.add({"a", "bc", "d"});
    EXPECT_EQ(window.slot(11), "     @X0Ffile\0\0"s);
    EXPECT_EQ(window.slot(12), "abcd");
}

}  // namespace
}  // namespace fchron
