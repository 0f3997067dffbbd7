/*
 * Checks that a count of exactly 1 takes the singular noun, while 0 and the largest 64-bit count
 * take the plural.
 */
#include "text/plural.h"

#include <gtest/gtest.h>

namespace fchron {
namespace {

TEST(PluralTest, OneAloneTakesTheSingular) {
    EXPECT_EQ(plural(0, "line", "lines"), "0 lines");
    EXPECT_EQ(plural(1, "line", "lines"), "1 line");
    EXPECT_EQ(plural(2, "line", "lines"), "2 lines");
    EXPECT_EQ(plural(18446744073709551615u, "byte", "bytes"), "18446744073709551615 bytes");
}

}  // namespace
}  // namespace fchron
