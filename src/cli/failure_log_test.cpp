/*
 * Checks a dated line by its shape alone for a fixed instant, whose local time depends on the
 * host's zone, and exactly for an instant built from local time.
 */
#include "cli/failure_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace fchron {
namespace {

TEST(FailureLogTest, ALineDatedByTheLocalClock) {
    const std::string line = failureLogLine(0, "fchron: Fatal Error: cannot open X\n");
    EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:"
                                                  "[0-9]{2} fchron: Fatal Error: cannot open X\n")))
        << line;
    std::tm day{};
    day.tm_year = 2027 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 4;
    day.tm_hour = 3;
    day.tm_min = 10;
    day.tm_sec = 5;
    // Lets mktime work out whether summer time holds on that day.
    day.tm_isdst = -1;
    EXPECT_EQ(failureLogLine(std::mktime(&day), "fchron: x"), "2027-01-04 03:10:05 fchron: x\n");
}

}  // namespace
}  // namespace fchron
