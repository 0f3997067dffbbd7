/*
 * Checks how a fixed-width field cuts, pads and overwrites its bytes, at widths 28 and 21. Single
 * assignments run from a table of cases, each comparing the whole field with its expected bytes,
 * padding included. Assignment in two pieces is compared with assignment of the joined text
 * instead, so it relies on the single form being right.
 */
#include "text/fixed_field.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/byte_string.h"

namespace fchron {
namespace {

using namespace std::string_literals;

struct FieldCase {
    const char* name;
    ByteString assigned;
    ByteString expected;  // all 28 bytes of the field
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

class FixedFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(FixedFieldTest, CutsOrPadsWithSpacesToItsWidth) {
    const FieldCase& c = GetParam();
    FixedField<28> field;
    field.assign(c.assigned);
    EXPECT_EQ(field.text(), c.expected);
}

// 30 bytes, two more than the field, so the cut drops the final "23".
const ByteString thirty = "abcdefghijklmnopqrstuvwxyz0123";

// The s suffix keeps "a\0b" at three bytes, where a plain literal would end at the zero; 25 spaces
// then fill the 28.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedFieldTest,
    testing::Values(FieldCase{"longerIsCut", thirty, thirty.substr(0, 28)},
                    FieldCase{"exactWidth", thirty.substr(0, 28), thirty.substr(0, 28)},
                    FieldCase{"shorterIsPadded", "@X09", ByteString("@X09").append(24, ' ')},
                    FieldCase{"emptyGivesSpaces", "", ByteString(28, ' ')},
                    FieldCase{"zeroBytesAreKept", "a\0b"s, ("a\0b"s).append(25, ' ')},
                    FieldCase{"trailingSpacesAreKept", "a  ", ByteString("a").append(27, ' ')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FixedFieldTest, NeverAssignedHoldsZeroBytes) {
    EXPECT_EQ(FixedField<28>().text(), ByteString(28, '\0'));
    EXPECT_EQ(FixedField<21>().text(), ByteString(21, '\0'));
}

TEST(FixedFieldTest, AssignmentOverwritesTheWholeField) {
    FixedField<21> field;
    // Fills all 21 bytes with q, so any byte the shorter assignments leave untouched shows up.
    field.assign(ByteString(30, 'q'));
    field.assign("ab");
    EXPECT_EQ(field.text(), "ab" + ByteString(19, ' '));
    field.assign("");
    EXPECT_EQ(field.text(), ByteString(21, ' '));
}

// The caller-log rules fill a field from a colour code and a piece of the line without
// joining them first; the field must hold what the joined text would give.
TEST(FixedFieldTest, AssigningTwoPiecesIsAssigningThemJoined) {
    // The sizes 0, 4, 3, 20, 28 and 40 cover each way of sharing the width: 4 + 3 leaves 21
    // spaces, 20 + 28 keeps 8 bytes of the tail, and a head of 28 or 40 leaves it no room.
    const ByteString pieces[] = {
        "", "@X09", "a\0b"s, ByteString(20, 'h'), ByteString(28, 'w'), ByteString(40, 'l')};
    for (const ByteString& head : pieces) {
        for (const ByteString& tail : pieces) {
            SCOPED_TRACE(testing::Message() << head.size() << " + " << tail.size() << " bytes");
            FixedField<28> joined;
            joined.assign(head + tail);
            FixedField<28> field;
            field.assign(ByteString(28, 'q'));
            field.assign(head, tail);
            EXPECT_EQ(field.text(), joined.text());
        }
    }
}

TEST(FixedFieldTest, CopiesAreIndependent) {
    FixedField<21> first;
    first.assign("first");
    FixedField<21> second = first;
    first.assign("changed");
    EXPECT_EQ(second.text(), "first" + ByteString(16, ' '));
}

}  // namespace
}  // namespace fchron
