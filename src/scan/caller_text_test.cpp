#include "scan/caller_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fchron {
namespace {

// Every length of a field's text and every place in it, for the bytes at both edges of
// the control range and the bytes beside them that are not control bytes.
TEST(CallerTextTest, FindsAControlByteAtAnyPlaceOfAnyLength) {
    const char controls[] = {'\x00', '\x01', '\x1F', '\x7F'};
    const char plain[] = {'\x20', 'a', '\x7E', '\x80', '\x9F', '\xFF'};
    for (std::size_t length = 0; length <= 40; ++length) {
        for (const char filler : plain) {
            const std::string text(length, filler);
            EXPECT_FALSE(containsControlByte(text)) << length << " " << int{filler};
            for (std::size_t at = 0; at < length; ++at) {
                for (const char control : controls) {
                    std::string marked = text;
                    marked[at] = control;
                    EXPECT_TRUE(containsControlByte(marked))
                        << length << " " << at << " " << int{control} << " in " << int{filler};
                }
            }
        }
    }
}

TEST(CallerTextTest, ControlBytesBecomeQuestionMarksWithinTheRoom) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Mike Jones", "Mike Jones"},
        {std::string("Mi\x1b[2Jke\x7F", 9), "Mi?[2Jke?"},
        {std::string("\x00\x80\xFF@", 4), std::string("?\x80\xFF@", 4)},
        {"A name longer than the room", "A name longer than"},
        {std::string("A name longer than\x07 the room", 26), "A name longer than"},
        {std::string("A name longer tha\x07 the room", 26), "A name longer tha?"},
    };
    for (const Case& c : cases) {
        CallerText<18> text;
        EXPECT_EQ(text.of(c.text), c.shown);
    }
}

}  // namespace
}  // namespace fchron
