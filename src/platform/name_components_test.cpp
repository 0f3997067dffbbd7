/*
 * Checks that splitting drops separators and empty components and leaves the rest, spaces
 * included, as it was.
 */
#include "platform/name_components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fchron {
namespace {

TEST(NameComponentsTest, BothSeparatorsAndTheirRunsSplit) {
    using Parts = std::vector<std::string>;
    EXPECT_EQ(componentsOf("\\TRIBBS\\\\MWORK/CALLERS.LOG"),
              (Parts{"TRIBBS", "MWORK", "CALLERS.LOG"}));
    // A ".." stays a component like any other: splitting does not climb.
    EXPECT_EQ(componentsOf("..\\X.TXT\\"), (Parts{"..", "X.TXT"}));
    EXPECT_EQ(componentsOf("A B"), (Parts{"A B"}));
    EXPECT_TRUE(componentsOf("").empty());
    EXPECT_TRUE(componentsOf("\\/\\").empty());
}

}  // namespace
}  // namespace fchron
