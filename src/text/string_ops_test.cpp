/*
 * Checks the StringOps functions on short fixed strings, at the limits of signed 16-bit positions
 * and on strings holding zero bytes. Cutting and searching are driven by tables whose rows reach
 * the test bodies through GetParam; the rest is asserted directly. A refused argument is observed
 * by passing the call as a lambda to ordinaryFailureOf and comparing the failure number. Searches
 * run once for each block kernel: short cases against positions written in the table, generated
 * longer texts against what std::string finds.
 */
#include "text/string_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "failure/failure_test_support.h"
#include "failure/run_failure.h"
#include "text/block_kernel_test_support.h"

namespace fchron {
namespace {

using namespace StringOps;
using namespace std::string_literals;

// The primitives' failures are ordinary ones.
template <typename Operation>
int ordinaryFailureOf(Operation operation) {
    return failureNumberOf(operation, FailureClass::Ordinary);
}

const ByteString tenBytes = "abcdefghij";
// The s suffix makes the literal keep its full six bytes; taken as a plain C string it would end
// at the first zero byte and be just "a".
const ByteString withZeros = "a\0b\0\0c"s;

// A result, or nullopt where error 5 "Illegal function call" is raised.
struct CutCase {
    // Also becomes part of the googletest name, so it must be unique within its table and made of
    // letters, digits and underscores only.
    const char* name;
    ByteString s;
    std::int16_t start;  // unused by leftPart
    std::int16_t count;
    // An empty string is not the same verdict as nullopt: it expects a call that succeeds and
    // gives no bytes, as with a count of 0 or a start past the end.
    std::optional<ByteString> expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of CutCase.
// Without it a failing case would be printed as a dump of the object's bytes.
void PrintTo(const CutCase& c, std::ostream* out) {
    *out << c.name;
}

class LeftPartTest : public testing::TestWithParam<CutCase> {};

TEST_P(LeftPartTest, TakesTheFirstBytesOrRaisesIllegalFunctionCall) {
    const CutCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(leftPart(c.s, c.count), *c.expected);
    } else {
        EXPECT_EQ(ordinaryFailureOf([&] { leftPart(c.s, c.count); }), failure::IllegalFunctionCall);
    }
}

// The negative counts matter because leftPart converts n to an unsigned size: without the check
// before it, -1 would become a huge count and give the whole string instead of a failure. Counts
// beyond the length, such as 14 of "abc", are cut down by substr.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeftPartTest,
    testing::Values(CutCase{"minusOne", tenBytes, 0, -1, std::nullopt},
                    CutCase{"minusOneOnEmpty", "", 0, -1, std::nullopt},
                    CutCase{"mostNegative", tenBytes, 0, INT16_MIN, std::nullopt},
                    CutCase{"zero", tenBytes, 0, 0, ""}, CutCase{"zeroOnEmpty", "", 0, 0, ""},
                    CutCase{"some", tenBytes, 0, 3, "abc"},
                    CutCase{"wholeLength", tenBytes, 0, 10, tenBytes},
                    CutCase{"fourteenOfThree", "abc", 0, 14, "abc"},
                    CutCase{"largest", tenBytes, 0, INT16_MAX, tenBytes},
                    CutCase{"acrossZeroBytes", withZeros, 0, 5, "a\0b\0\0"s}),
    [](const auto& info) { return std::string(info.param.name); });

class SubstringTest : public testing::TestWithParam<CutCase> {};

TEST_P(SubstringTest, TakesBytesFromAPositionOrRaisesIllegalFunctionCall) {
    const CutCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(substring(c.s, c.start, c.count), *c.expected);
    } else {
        EXPECT_EQ(ordinaryFailureOf([&] { substring(c.s, c.start, c.count); }),
                  failure::IllegalFunctionCall);
    }
}

// Three lines around a cut at position 20, which is offset 19: the 19-byte line has nothing left
// there, the 20-byte line has its "!", and the 25-byte line its last six bytes.
const ByteString line19(19, 'x');
const ByteString line20 = ByteString(19, 'x') + "!";
const ByteString line25 = ByteString(19, 'x') + "abcdef";

// Arguments are judged before the position is. A count of -1 at start 11 of ten bytes must
// therefore raise the failure, although the same start with a count of 0 or 5 gives the empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubstringTest,
    testing::Values(CutCase{"justPastTheEnd", tenBytes, 11, 5, ""},
                    CutCase{"justPastTheEndCountZero", tenBytes, 11, 0, ""},
                    CutCase{"farPastTheEnd", tenBytes, 12, 8, ""},
                    CutCase{"largestStart", tenBytes, INT16_MAX, INT16_MAX, ""},
                    CutCase{"anyStartOnEmpty", "", 1, 8, ""},
                    CutCase{"startZero", tenBytes, 0, 8, std::nullopt},
                    CutCase{"startNegative", tenBytes, -3, 8, std::nullopt},
                    CutCase{"countMinusOne", tenBytes, 1, -1, std::nullopt},
                    CutCase{"countMinusOnePastTheEnd", tenBytes, 11, -1, std::nullopt},
                    CutCase{"countMinusOneOnEmpty", "", 1, -1, std::nullopt},
                    CutCase{"runsOutBeforeCount", tenBytes, 7, 8, "ghij"},
                    CutCase{"countZero", tenBytes, 1, 0, ""},
                    CutCase{"inside", tenBytes, 3, 4, "cdef"},
                    CutCase{"lastByte", tenBytes, 10, 1, "j"},
                    CutCase{"restOf19ByteLine", line19, 20, INT16_MAX, ""},
                    CutCase{"restOf20ByteLine", line20, 20, INT16_MAX, "!"},
                    CutCase{"restOf25ByteLine", line25, 20, INT16_MAX, "abcdef"},
                    CutCase{"acrossZeroBytes", withZeros, 2, 4, "\0b\0\0"s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SubstringTest, LargestCountReachesTheEndOfTheLongestString) {
    const ByteString longest(maxTextLength, 'y');
    EXPECT_EQ(substring(longest, 1, INT16_MAX), longest);
    // Start 32767 is offset 32766, the last byte of the longest string. The count asks for far
    // more than the one byte left, so an end worked out in 16 bits would overflow here.
    EXPECT_EQ(substring(longest, INT16_MAX, INT16_MAX), "y");
}

struct FindCase {
    const char* name;
    ByteString haystack;
    ByteString needle;
    // The 1-based position of the first occurrence, 0 if there is none.
    std::int16_t expected;
};

void PrintTo(const FindCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case with each kernel: findText, and a finder made with the kernel.
class FindTextTest : public testing::TestWithParam<std::tuple<FindCase, const BlockKernel*>> {};

TEST_P(FindTextTest, GivesThePositionOfTheFirstOccurrence) {
    const auto& [c, kernel] = GetParam();
    // The finder keeps only a view of the needle; c refers to the test's parameter, which outlives
    // it. The findText call below picks its own kernel, so it does not depend on the one under
    // test.
    EXPECT_EQ(TextFinder(c.needle, *kernel).findIn(c.haystack), c.expected);
    EXPECT_EQ(findText(c.haystack, c.needle), c.expected);
}

// In "axb ayb" the needle "ayb" is looked for by its "a" and the "b" two bytes on. Offset 0 has
// both, so only the full comparison can turn it down; the search goes on from offset 1 and finds
// offset 4, position 5. An empty haystack gives 0 even for an empty needle, because findIn tests
// the haystack first.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextTest,
    testing::Combine(testing::Values(FindCase{"emptyHaystack", "", "on", 0},
                                     FindCase{"emptyHaystackEmptyNeedle", "", "", 0},
                                     FindCase{"emptyNeedle", "abc", "", 1},
                                     FindCase{"atTheStart", "logged on at", "logged", 1},
                                     FindCase{"twiceGivesTheFirst", "on and on", "on", 1},
                                     FindCase{"twiceInside", "x on and on", "on", 3},
                                     FindCase{"otherCaseOnly", "JOHN LOGGED ON", "logged on", 0},
                                     FindCase{"lastBytes", "abcdef", "def", 4},
                                     FindCase{"wholeHaystack", "abc", "abc", 1},
                                     FindCase{"longerThanHaystack", "ab", "abc", 0},
                                     FindCase{"absent", "abcdef", "xyz", 0},
                                     FindCase{"failedPartialMatchDoesNotSkip", "xxy", "xy", 2},
                                     FindCase{"endsAlikeMiddleDiffers", "axb ayb", "ayb", 5},
                                     FindCase{"tabIsOrdinary", "a\tb", "\t", 2},
                                     FindCase{"zeroBytesAreOrdinary", "ab\0\0c"s, "\0c"s, 4},
                                     FindCase{"zeroByteDoesNotEndTheHaystack", "a\0b"s, "b", 3},
                                     FindCase{"highBytes", "a\xff\xfe", "\xfe", 3}),
                     testing::ValuesIn(everyBlockKernel())),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               std::string(std::get<1>(info.param)->name());
    });

// The position std::string finds, in findText's terms.
std::int16_t positionOf(const ByteString& haystack, const ByteString& needle) {
    // Agrees with findIn for the needles used here, which are not empty. For an empty needle in an
    // empty haystack it would give 1 where findIn gives 0.
    const std::size_t offset = haystack.find(needle);
    return offset == ByteString::npos ? 0 : static_cast<std::int16_t>(offset + 1);
}

// The needle with one of its bytes after the first changed, for each of them in turn:
// texts that pass any quick test of a few of the needle's bytes and still differ.
std::vector<ByteString> lookAlikesOf(const ByteString& needle) {
    std::vector<ByteString> lookAlikes;
    for (std::size_t i = 1; i < needle.size(); ++i) {
        ByteString lookAlike = needle;
        // None of the needles searched for contains '#', so the changed copy is sure to differ.
        // "on" gives "o#"; " a " gives " # " and " a#".
        lookAlike[i] = '#';
        lookAlikes.push_back(lookAlike);
    }
    // A one-byte needle has no byte after its first to change. The list must still not be empty,
    // since the caller indexes it and takes remainders by its size.
    if (lookAlikes.empty()) {
        lookAlikes.push_back("#");
    }
    return lookAlikes;
}

// Lines of the caller log are longer than the short cases above: the needle at every
// place of longer texts, behind look-alikes, and the same texts with the needle
// blotted out. Needles that begin and end alike, or are one byte repeated, included.
class TextFinderTest : public EachBlockKernel {};

TEST_P(TextFinderTest, FindsTheFirstOccurrenceAnywhereInLongerTexts) {
    // The needles take different ways through the search. " on at " ends in its own first byte, so
    // its probe steps back to the "t"; "aaa" has no differing byte and is probed at offset 1. In
    // sameBytes "aaa" is compared byte by byte, the seven bytes of " on at " as two overlapping
    // four-byte words, and the nine of "logged on" as two overlapping eight-byte words.
    for (const ByteString& needle :
         {"n"s, "on"s, " on at "s, "logged on"s, "aaa"s, " a "s, "aaaaaaaaaaaaaaaab"s}) {
        // One finder serves all the texts of its needle, so a search that left something behind
        // for the next would show up. The needle it views lives in the loop's list until the loop
        // ends.
        const TextFinder finder(needle, kernel());
        const std::vector<ByteString> lookAlikes = lookAlikesOf(needle);
        // Growing the text a byte at a time, with the needle at each place that fits, moves both
        // the match and the end of the text across whatever block borders a kernel has.
        for (std::size_t size = needle.size(); size <= needle.size() + 48; ++size) {
            for (std::size_t place = 0; place + needle.size() <= size; ++place) {
                ByteString haystack(size, 'a');
                std::size_t at = 0;
                // Lays look-alikes end to end, taking them in turn, while the next one still fits
                // before place. For "on" at place 5 the text begins "o#o#aon": two look-alikes,
                // one filler byte, then the needle.
                for (std::size_t k = 0; at + lookAlikes[k].size() <= place;
                     k = (k + 1) % lookAlikes.size()) {
                    haystack.replace(at, lookAlikes[k].size(), lookAlikes[k]);
                    at += lookAlikes[k].size();
                }
                haystack.replace(place, needle.size(), needle);
                // The expected position is not simply place + 1: the filler is "a" too, so "aaa"
                // put at place 2 with no look-alike before it is already found at position 1.
                EXPECT_EQ(finder.findIn(haystack), positionOf(haystack, needle))
                    << "\"" << needle << "\" in \"" << haystack << "\"";
                // The blot has the needle's length, so the size stays as it was. It does not
                // promise a miss, since "aaa" may still occur in the filler that follows.
                haystack.replace(place, needle.size(), ByteString(needle.size(), '#'));
                EXPECT_EQ(finder.findIn(haystack), positionOf(haystack, needle))
                    << "\"" << needle << "\" in \"" << haystack << "\"";
            }
        }
    }
}

// The "b" stands at offset 32766, so its position 32767 is the largest the 16-bit result can hold;
// "ab" begins one byte earlier.
TEST_P(TextFinderTest, FindsANeedleAtTheLargestPosition) {
    const ByteString longest = ByteString(maxTextLength - 1, 'a') + "b";
    EXPECT_EQ(TextFinder("b", kernel()).findIn(longest), INT16_MAX);
    EXPECT_EQ(TextFinder("ab", kernel()).findIn(longest), INT16_MAX - 1);
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, TextFinderTest, testing::ValuesIn(everyBlockKernel()),
                         kernelNameOf);

TEST(TextLengthTest, CountsEveryByteZeroBytesIncluded) {
    EXPECT_EQ(textLength(""), 0);
    EXPECT_EQ(textLength(withZeros), 6);
    EXPECT_EQ(textLength(ByteString(maxTextLength, '\0')), INT16_MAX);
}

// Trimming stops at the first byte that is not a space, so a space behind a tab or a zero byte
// stays, as do inner and trailing ones. With nothing but spaces the cut falls exactly at the end,
// which substr allows and answers with an empty view.
TEST(TrimLeadingSpacesTest, DropsOnlyTheSpaceBytesAtTheFront) {
    EXPECT_EQ(trimLeadingSpaces("   Uploaded file:"), "Uploaded file:");
    EXPECT_EQ(trimLeadingSpaces("\t Uploaded"), "\t Uploaded");
    EXPECT_EQ(trimLeadingSpaces("  \0 x"s), "\0 x"s);
    EXPECT_EQ(trimLeadingSpaces("    "), "");
    EXPECT_EQ(trimLeadingSpaces(""), "");
    EXPECT_EQ(trimLeadingSpaces(" a  b  "), "a  b  ");
    EXPECT_EQ(trimLeadingSpaces("none"), "none");
}

TEST(TextEqualsTest, ComparesEveryByteAndTheLength) {
    EXPECT_TRUE(textEquals("Uploaded file:", "Uploaded file:"));
    EXPECT_FALSE(textEquals("Uploaded file:", "Uploaded file: "));
    EXPECT_FALSE(textEquals("Uploaded file:", "UPLOADED FILE:"));
    // The suffix gives the second text two bytes; without it both would be "a" and compare equal.
    EXPECT_FALSE(textEquals("a", "a\0"s));
    EXPECT_TRUE(textEquals("a\0b"s, "a\0b"s));
    EXPECT_FALSE(textEquals("a\0b"s, "a\0c"s));
    EXPECT_TRUE(textEquals("", ""));
}

// The limit is inclusive: a sum of exactly maxTextLength is still joined. Zero bytes at the seam
// must both survive, since the pieces are appended by length.
TEST(ConcatTest, JoinsUpToTheLongestString) {
    const ByteString longest(maxTextLength, 'z');
    EXPECT_EQ(concat(longest, ""), longest);
    EXPECT_EQ(concat("", longest), longest);
    EXPECT_EQ(concat("", ""), "");
    EXPECT_EQ(concat("a\0"s, "\0b"s), "a\0\0b"s);
}

TEST(ConcatTest, RaisesIllegalFunctionCallPastTheLongestString) {
    // 32767 / 2 + 1 is 16384, so two halves make 32768, one byte too many, though each alone is
    // well within the limit.
    const ByteString half(maxTextLength / 2 + 1, 'z');
    EXPECT_EQ(ordinaryFailureOf([&] { concat(ByteString(maxTextLength, 'z'), "a"); }),
              failure::IllegalFunctionCall);
    EXPECT_EQ(ordinaryFailureOf([&] { concat(half, half); }), failure::IllegalFunctionCall);
}

// The failure leaves the expression before the assignment happens, and concat checks the sum
// before it builds anything, so the variable keeps its old bytes even though it is both argument
// and target.
TEST(FailingOperationTest, ChangesNoVariable) {
    ByteString variable = "kept";
    const ByteString before = variable;
    EXPECT_EQ(ordinaryFailureOf([&] { variable = leftPart(variable, -1); }),
              failure::IllegalFunctionCall);
    EXPECT_EQ(ordinaryFailureOf([&] { variable = substring(variable, 0, 1); }),
              failure::IllegalFunctionCall);
    EXPECT_EQ(
        ordinaryFailureOf([&] { variable = concat(variable, ByteString(maxTextLength, 'z')); }),
        failure::IllegalFunctionCall);
    EXPECT_EQ(variable, before);
}

}  // namespace
}  // namespace fchron
