/*
 * Pins the exact bytes of the report for each failure class, and checks that failures raised at
 * different places carry different locations.
 */
#include "run/untrapped_report.h"

#include <gtest/gtest.h>

namespace fchron {
namespace {

TEST(UntrappedReport, MessageAndLocationSuffixBetweenLineEnds) {
    const RunFailure failure(57, "Device I/O error", FailureClass::Ordinary, 0x1A2B03C4);
    EXPECT_EQ(UntrappedReport(failure).text(),
              "\r\nDevice I/O error in line No line number in module FCHRON   at address "
              "1A2B:03C4\r\n");
}

TEST(UntrappedReport, InternalFailuresCarryTheSuffixToo) {
    // A high half of zero still prints as four digits.
    const RunFailure failure(0, "String space corrupt", FailureClass::Internal, 0x0000FFFF);
    EXPECT_EQ(UntrappedReport(failure).text(),
              "\r\nString space corrupt in line No line number in module FCHRON   at address "
              "0000:FFFF\r\n");
}

TEST(UntrappedReport, StartUpRefusalIsItsOwnLineOnly) {
    // The location is not zero, so it is the start-up class alone that leaves the suffix out.
    const RunFailure refusal(0, "Requires DOS 2.10 or later", FailureClass::StartUp, 0x12345678);
    EXPECT_EQ(UntrappedReport(refusal).text(), "\r\nRequires DOS 2.10 or later\r\n");
}

TEST(FailureLocation, DiffersBetweenCallSites) {
    // Keep these as two separate calls: made in a loop, both would come from one call site.
    const RunFailure first = ordinaryFailure(5);
    const RunFailure second = ordinaryFailure(5);
    EXPECT_NE(first.location(), second.location());
    EXPECT_EQ(first.message(), "Illegal function call");
}

}  // namespace
}  // namespace fchron
