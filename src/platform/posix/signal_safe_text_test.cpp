#include "platform/posix/signal_safe_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fchron {
namespace {

TEST(SignalSafeTextTest, ShowsTheLastTextThatFitted) {
    SignalSafeText<8> text;
    EXPECT_EQ(text.shown(), "");
    EXPECT_TRUE(text.replace("first"));
    EXPECT_EQ(text.shown(), "first");
    EXPECT_TRUE(text.replace("8 bytes!"));
    EXPECT_EQ(text.shown(), "8 bytes!");
    EXPECT_FALSE(text.replace("nine byte"));
    EXPECT_EQ(text.shown(), "8 bytes!");
    EXPECT_TRUE(text.replace(""));
    EXPECT_EQ(text.shown(), "");
    EXPECT_TRUE(text.replace({}));
    EXPECT_EQ(text.shown(), "");
}

// A text being replaced is never the one shown: what a handler copied out before the
// replacing stays intact until the next one.
TEST(SignalSafeTextTest, TheShownTextIsLeftAloneByTheNextReplacing) {
    SignalSafeText<16> text;
    text.replace("old text");
    const std::string_view copiedOut = text.shown();
    text.replace("new text");
    EXPECT_EQ(copiedOut, "old text");
    EXPECT_EQ(text.shown(), "new text");
}

}  // namespace
}  // namespace fchron
